// Plain geometry.
#pragma once

namespace vcl {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize &, const TSize &) = default;
};

// Left, top, width and height, as layouts give bounds.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

// Where a window whose frame is `frame` goes on a screen whose windows may
// use `workArea`: moved, never shrunk, so that its frame's top-left corner
// and as much of the rest as fits stand inside. A window that fits stays
// where it is asked to.
constexpr TRect KeepInWorkArea(const TRect &frame, const TRect &workArea)
{
    auto place = [](int at, int size, int from, int room) {
        if (at + size > from + room)
            at = from + room - size;
        return at < from ? from : at;
    };
    return {place(frame.Left, frame.Width, workArea.Left, workArea.Width),
            place(frame.Top, frame.Height, workArea.Top, workArea.Height), frame.Width, frame.Height};
}

constexpr int MulDiv(int value, int multiplier, int divisor)
{
    // Rounds half away from zero like the integer scaling layouts were designed
    // against.
    long long product = static_cast<long long>(value) * multiplier;
    long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

// How a window's designed units, pixels at the density its layout was made
// for, become the screen's pixels. Font heights follow the screen's density
// over the design's; places and sizes follow the window font's text height
// at its new height over its designed one, Multiplier over Divisor, so that
// the window grows with the text it holds. The program reads and writes
// designed units; each backend draws with this.
struct TScale {
    int ScreenPixelsPerInch = 96;
    int DesignPixelsPerInch = 96;
    int Multiplier = 1;
    int Divisor = 1;

    constexpr TScale() = default;
    constexpr TScale(int screenPixelsPerInch, int designPixelsPerInch, int multiplier, int divisor)
        : ScreenPixelsPerInch(screenPixelsPerInch), DesignPixelsPerInch(designPixelsPerInch), Multiplier(multiplier),
          Divisor(divisor)
    {
    }
    // Places and sizes by the density too, for what no window font lays out
    // (message boxes' spacing).
    static constexpr TScale OfDensity(int screenPixelsPerInch, int designPixelsPerInch = 96)
    {
        return {screenPixelsPerInch, designPixelsPerInch, screenPixelsPerInch, designPixelsPerInch};
    }

    int FontHeight(int designed) const { return MulDiv(designed, ScreenPixelsPerInch, DesignPixelsPerInch); }
    int ToScreen(int designed) const { return MulDiv(designed, Multiplier, Divisor); }
    // The designed length nearest `pixels`, and the least that covers them.
    int FromScreen(int pixels) const { return MulDiv(pixels, Divisor, Multiplier); }
    int Covering(int pixels) const
    {
        const long long product = static_cast<long long>(pixels) * Divisor;
        return static_cast<int>((product + Multiplier - 1) / Multiplier);
    }
    TSize ToScreen(const TSize &designed) const { return {ToScreen(designed.Width), ToScreen(designed.Height)}; }
    TSize FromScreen(const TSize &pixels) const { return {FromScreen(pixels.Width), FromScreen(pixels.Height)}; }
    TRect ToScreen(const TRect &designed) const
    {
        return {ToScreen(designed.Left), ToScreen(designed.Top), ToScreen(designed.Width), ToScreen(designed.Height)};
    }
    friend bool operator==(const TScale &, const TScale &) = default;
};

} // namespace vcl
