#include "WebText.h"

#include "WebImports.h"

#include "vcl/FontFace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl::web {

TWebTextMeasure::TWebTextMeasure(const TFont &font)
{
    const String face = FontFace(font.Name);
    vcl_web_measure_font(face.Data(), face.Length(), font.Height, font.Bold());
    lineHeight = vcl_web_font_height();
}

double TWebTextMeasure::Width(const String &text, int start, int length)
{
    return vcl_web_measure(text.Data() + start, length);
}

double TWebTextMeasure::Advance(char32_t character)
{
    auto known = advances.find(character);
    if (known != advances.end())
        return known->second;
    char16_t units[2];
    const int length = ToUtf16(character, units);
    return advances[character] = vcl_web_measure(units, length);
}

TWebLines::TWebLines(const String &text, const TFont &font, double wrapWidth) : text(text)
{
    TWebTextMeasure measure(font);
    lineHeight = measure.LineHeight();
    lines = BreakText(text, wrapWidth > 0 ? wrapWidth : std::numeric_limits<double>::infinity(), measure);
}

double TWebLines::Width() const
{
    double widest = 0;
    for (const TTextLine &line : lines)
        widest = std::max(widest, line.Width);
    return widest;
}

TSize TWebLines::Extent() const
{
    return {int(std::ceil(Width())), int(std::ceil(lineHeight * Count()))};
}

String TWebLines::Joined() const
{
    std::u16string joined;
    joined.reserve(text.Units().size() + lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += u'\n';
        // Each line a paragraph of its own, with the user's input isolated in it.
        joined += IsolatedLine(text, lines[i].Start, lines[i].Length).Units();
    }
    return String(std::move(joined));
}

} // namespace vcl::web
