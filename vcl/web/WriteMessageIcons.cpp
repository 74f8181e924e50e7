// Run by the build: writes message-icons.js, the message boxes' icons as SVG
// from the core's one description, for the program's script and for the
// page's first screen, which shows an icon before the program has loaded.
#include "vcl/MessageIcons.h"

#include <cstdio>
#include <string>

namespace {

using namespace vcl;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Colour(TColor colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

std::string Point(const TIconPoint &p)
{
    return Number(p.X) + " " + Number(p.Y);
}

std::string Svg(const TIconShape &shape)
{
    std::string element;
    switch (shape.Kind) {
    case TIconShapeKind::Polygon:
        element = "<path d=\"M" + Point(shape.Points[0]);
        for (std::size_t i = 1; i < shape.Points.size(); ++i)
            element += "L" + Point(shape.Points[i]);
        element += "Z\"";
        break;
    case TIconShapeKind::Ellipse: {
        const TIconPoint &c = shape.Points[0], &r = shape.Points[1];
        element = "<ellipse cx=\"" + Number(c.X) + "\" cy=\"" + Number(c.Y) + "\" rx=\"" + Number(r.X) + "\" ry=\"" +
                  Number(r.Y) + "\"";
        break;
    }
    case TIconShapeKind::Line:
        element = "<path d=\"M" + Point(shape.Points[0]) + "L" + Point(shape.Points[1]) + "\"";
        break;
    }
    element += " fill=\"" + (shape.Fill ? Colour(*shape.Fill) : std::string("none")) + "\"";
    if (shape.Stroke) {
        element += " stroke=\"" + Colour(*shape.Stroke) + "\" stroke-width=\"" + Number(shape.StrokeWidth) + "\"";
        if (shape.RoundCap)
            element += " stroke-linecap=\"round\"";
    }
    return element + "/>";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vcl_message_icons OUTPUT.js\n");
        return 2;
    }
    std::string script = "// Written by the build from vcl/MessageIcons.cpp.\n"
                         "// Each message icon by its number: its name, and its shapes in a 32 by 32 viewBox.\n"
                         "var vclMessageIcons = [";
    for (int icon = 0; icon <= int(TMessageIcon::Error); ++icon) {
        const TIconDrawing &drawing = MessageIconDrawing(TMessageIcon(icon));
        std::string shapes;
        for (const TIconShape &shape : drawing.Shapes)
            shapes += Svg(shape);
        script += "\n  {name: '" + std::string(drawing.Name) + "', svg: '" + shapes + "'},";
    }
    script += "\n];\n";
    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(script.data(), 1, script.size(), out) != script.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "vcl_message_icons: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
