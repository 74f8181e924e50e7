// Colours and fonts as layouts name them.
#pragma once

#include "System.h"

#include <cstdint>
#include <set>

namespace vcl {

// 0x00BBGGRR for a plain colour; system colours have the high bit set and
// follow the desktop's palette.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowText = TColor(0x80000008);

constexpr int RedOf(TColor color)
{
    return color & 0xFF;
}
constexpr int GreenOf(TColor color)
{
    return (color >> 8) & 0xFF;
}
constexpr int BlueOf(TColor color)
{
    return (color >> 16) & 0xFF;
}

// Returns false for a name that is not a colour.
bool IdentToColor(const String &name, TColor &color);

// Bold is the one style the program's layouts use.
enum TFontStyle { fsBold };
using TFontStyles = std::set<TFontStyle>;

// A font as designed at 96 pixels per inch. Height is the em height in
// pixels, as the layouts give it.
struct TFont {
    String Name = "MS Sans Serif";
    int Height = 11;
    TColor Color = clWindowText;
    TFontStyles Style;

    bool Bold() const { return Style.count(fsBold) != 0; }
    friend bool operator==(const TFont &, const TFont &) = default;
};

} // namespace vcl
