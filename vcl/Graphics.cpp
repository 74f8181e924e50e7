#include "Graphics.h"


namespace vcl {

namespace {

struct NamedColor {
    const char *name;
    TColor color;
};

constexpr NamedColor colorNames[] = {
    {"clBlack", clBlack},     {"clMaroon", clMaroon},   {"clGreen", clGreen},       {"clOlive", clOlive},
    {"clNavy", clNavy},       {"clPurple", clPurple},   {"clTeal", clTeal},         {"clGray", clGray},
    {"clSilver", clSilver},   {"clRed", clRed},         {"clLime", clLime},         {"clYellow", clYellow},
    {"clBlue", clBlue},       {"clFuchsia", clFuchsia}, {"clAqua", clAqua},         {"clWhite", clWhite},
    {"clBtnFace", clBtnFace}, {"clWindow", clWindow},   {"clWindowText", clWindowText},
};

} // namespace

bool IdentToColor(const String &name, TColor &color)
{
    for (const NamedColor &entry : colorNames) {
        if (name == entry.name) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

} // namespace vcl
