#include "MessageIcons.h"

namespace vcl {

namespace {

constexpr TColor Rgb(int red, int green, int blue)
{
    return TColor(red | green << 8 | blue << 16);
}

constexpr TColor outline = Rgb(60, 60, 60);
constexpr TColor blue = Rgb(0, 64, 192);

// A yellow triangle with a black exclamation mark.
constexpr TIconPoint triangle[] = {{16, 2}, {31, 29}, {1, 29}};
constexpr TIconPoint bar[] = {{16, 11}, {16, 20}};
constexpr TIconPoint point[] = {{16, 24.8}, {1.9, 1.9}};
constexpr TIconShape warning[] = {
    {.Kind = TIconShapeKind::Polygon, .Points = triangle, .Fill = Rgb(255, 214, 0), .Stroke = Rgb(120, 90, 0),
     .StrokeWidth = 1.2},
    {.Kind = TIconShapeKind::Line, .Points = bar, .Stroke = clBlack, .StrokeWidth = 3.4, .RoundCap = true},
    {.Kind = TIconShapeKind::Ellipse, .Points = point, .Fill = clBlack},
};

// A white disc with a blue serif "i", its stem and serifs one outline.
constexpr TIconPoint disc[] = {{16, 16}, {14.5, 14.5}};
constexpr TIconPoint tittle[] = {{16, 8.8}, {2.3, 2.3}};
constexpr TIconPoint stem[] = {{12.2, 13}, {17.8, 13}, {17.8, 22},   {19.8, 22}, {19.8, 24.2},
                               {12.2, 24.2}, {12.2, 22}, {14.2, 22}, {14.2, 15}, {12.2, 15}};
constexpr TIconShape information[] = {
    {.Kind = TIconShapeKind::Ellipse, .Points = disc, .Fill = clWhite, .Stroke = outline, .StrokeWidth = 1.2},
    {.Kind = TIconShapeKind::Ellipse, .Points = tittle, .Fill = blue},
    {.Kind = TIconShapeKind::Polygon, .Points = stem, .Fill = blue},
};

// A red disc with a white cross: the stop icon of the error box.
constexpr TIconPoint stroke1[] = {{10.5, 10.5}, {21.5, 21.5}};
constexpr TIconPoint stroke2[] = {{21.5, 10.5}, {10.5, 21.5}};
constexpr TIconShape error[] = {
    {.Kind = TIconShapeKind::Ellipse, .Points = disc, .Fill = Rgb(212, 32, 32), .Stroke = outline, .StrokeWidth = 1.2},
    {.Kind = TIconShapeKind::Line, .Points = stroke1, .Stroke = clWhite, .StrokeWidth = 3.6, .RoundCap = true},
    {.Kind = TIconShapeKind::Line, .Points = stroke2, .Stroke = clWhite, .StrokeWidth = 3.6, .RoundCap = true},
};

constexpr TIconDrawing none{"", {}};
constexpr TIconDrawing drawings[] = {{"Warning", warning}, {"Information", information}, {"Error", error}};

} // namespace

const TIconDrawing &MessageIconDrawing(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Warning:
        return drawings[0];
    case TMessageIcon::Information:
        return drawings[1];
    case TMessageIcon::Error:
        return drawings[2];
    case TMessageIcon::None:
        break;
    }
    return none;
}

} // namespace vcl
