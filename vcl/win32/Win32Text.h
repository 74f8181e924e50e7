// Text broken into lines at spaces and drawn one left-to-right line at a
// time, for labels and message boxes alike. Lines are shaped with Uniscribe:
// Arabic joined, Hebrew and Arabic in their own order inside the line, and
// what the window's font lacks (Chinese, emoji...) drawn in another font of
// the system that has it; plain text takes GDI's straight path.
#pragma once

#include "Win32.h"

#include "vcl/TextLayout.h"

#include <unordered_map>
#include <vector>

namespace vcl::win32 {

// How wide `length` units of `text` are drawn in `font`, selected in `dc`.
int ShapedWidth(HDC dc, HFONT font, const wchar_t *text, int length);
// Draws them with the left edge at `x` and the top at `y`, as one left-to-
// right paragraph, in the colour and background mode set on `dc`.
void DrawShaped(HDC dc, HFONT font, int x, int y, const wchar_t *text, int length);

// Isolates drawn as the embeddings an Uniscribe without them (before
// Windows 8.1) is given, whatever this one knows; false goes back to asking
// Uniscribe. For tests of that path.
void UseEmbeddingsForIsolates(bool embeddings);

class TGdiTextMeasure : public TTextMeasure {
public:
    // `dc` has `font` selected.
    TGdiTextMeasure(HDC dc, HFONT font) : dc(dc), font(font) {}
    double Width(const String &text, int start, int length) override;
    double Advance(char32_t character) override;

private:
    HDC dc;
    HFONT font;
    std::unordered_map<char32_t, double> advances;
};

class TGdiLines {
public:
    // `wrapWidth` 0 breaks only at line breaks.
    TGdiLines(const String &text, HFONT font, int wrapWidth);

    int Count() const { return int(lines.size()); }
    int LineHeight() const { return lineHeight; }
    const String &Text() const { return text; }
    // The widest line, without its trailing spaces.
    int Width() const;
    String Line(int index) const;

    // Draws the lines that meet `clip`, the first at `top`, in the colour
    // set on `dc`, each a left-to-right paragraph with the user's input
    // isolated in it.
    void Draw(HDC dc, int left, int top, const RECT &clip) const;

private:
    String text;
    HFONT font;
    std::vector<TTextLine> lines;
    int lineHeight = 1;
};

// A device context for measuring, with `font` selected while it lives.
class TMeasuringDC {
public:
    explicit TMeasuringDC(HFONT font);
    ~TMeasuringDC();
    TMeasuringDC(const TMeasuringDC &) = delete;
    TMeasuringDC &operator=(const TMeasuringDC &) = delete;
    HDC Handle() const { return dc; }

private:
    HDC dc;
    HGDIOBJ old;
};

} // namespace vcl::win32
