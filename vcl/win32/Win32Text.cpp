#include "Win32Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl::win32 {

TMeasuringDC::TMeasuringDC(HFONT font) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, font)) {}

TMeasuringDC::~TMeasuringDC()
{
    SelectObject(dc, old);
    DeleteDC(dc);
}

double TGdiTextMeasure::Width(const String &text, int start, int length)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, Wide(text) + start, length, &size);
    return size.cx;
}

double TGdiTextMeasure::Advance(char32_t character)
{
    auto known = advances.find(character);
    if (known != advances.end())
        return known->second;
    wchar_t units[2];
    int count = 1;
    if (character >= 0x10000) {
        units[0] = wchar_t(0xD800 + ((character - 0x10000) >> 10));
        units[1] = wchar_t(0xDC00 + ((character - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = wchar_t(character);
    }
    SIZE size{};
    GetTextExtentPoint32W(dc, units, count, &size);
    return advances.emplace(character, double(size.cx)).first->second;
}

TGdiLines::TGdiLines(const String &text, HFONT font, int wrapWidth) : text(text)
{
    TMeasuringDC dc(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Handle(), &metrics);
    lineHeight = std::max(1, int(metrics.tmHeight));
    TGdiTextMeasure measure(dc.Handle());
    const double width = wrapWidth > 0 ? wrapWidth : std::numeric_limits<double>::infinity();
    lines = BreakText(text, width, measure);
}

int TGdiLines::Width() const
{
    double widest = 0;
    for (const TTextLine &line : lines)
        widest = std::max(widest, line.Width);
    return int(std::ceil(widest));
}

String TGdiLines::Line(int index) const
{
    const TTextLine &line = lines[std::size_t(index)];
    return text.Mid(line.Start, line.Length);
}

void TGdiLines::Draw(HDC dc, int left, int top, const RECT &clip) const
{
    const int first = std::max(0, (int(clip.top) - top) / lineHeight);
    const int last = std::min(Count() - 1, (int(clip.bottom) - top) / lineHeight);
    // Each line a left-to-right paragraph, whatever script it holds.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (int i = first; i <= last; ++i) {
        const TTextLine &line = lines[std::size_t(i)];
        // The system's text drawing knows no isolates: each piece of input
        // is drawn on its own, its marks and order ending with it.
        int x = left;
        for (const TLinePiece &piece : LinePieces(text, line.Start, line.Length)) {
            const wchar_t *units = Wide(text) + piece.Start;
            ExtTextOutW(dc, x, top + i * lineHeight, 0, nullptr, units, UINT(piece.Length), nullptr);
            SIZE size{};
            GetTextExtentPoint32W(dc, units, piece.Length, &size);
            x += size.cx;
        }
    }
}

} // namespace vcl::win32
