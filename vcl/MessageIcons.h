// The message boxes' icons, described once as shapes in a 32 by 32 design
// space and drawn by each backend's own painter (the web's from SVG the build
// writes from this description). Win32 shows the system's own icons instead.
#pragma once

#include "Graphics.h"
#include "MessageForm.h"

#include <optional>
#include <span>

namespace vcl {

constexpr double IconDesignSize = 32;

struct TIconPoint {
    double X = 0, Y = 0;
};

enum class TIconShapeKind {
    Polygon, // Points are its corners, closed
    Ellipse, // Points are its centre, then its two radii as X and Y
    Line,    // Points are its two ends; stroked only
};

// Painted in order, each over the last. A stroke is centred on the outline,
// its ends square or round; corners join as the painter joins them.
struct TIconShape {
    TIconShapeKind Kind = TIconShapeKind::Polygon;
    std::span<const TIconPoint> Points = {};
    std::optional<TColor> Fill = {};
    std::optional<TColor> Stroke = {};
    double StrokeWidth = 0;
    bool RoundCap = false;
};

struct TIconDrawing {
    const char *Name; // what screen readers and tests call it
    std::span<const TIconShape> Shapes;
};

// Empty, named "", for TMessageIcon::None.
const TIconDrawing &MessageIconDrawing(TMessageIcon icon);

} // namespace vcl
