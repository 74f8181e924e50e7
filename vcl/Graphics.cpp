#include "Graphics.h"

#include "Program.h"
#include "WidgetSet.h"

#include <map>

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

String FontFace(const String &family)
{
    static std::map<String, String> resolved;
    auto known = resolved.find(family);
    if (known != resolved.end())
        return known->second;
    String face = family;
    if (!WidgetSet().FontInstalled(family)) {
        const TFontStandIn *needed = nullptr;
        bool found = false;
        for (const TFontStandIn &standIn : Program.FontStandIns) {
            if (family != standIn.Family)
                continue;
            if (WidgetSet().FontInstalled(standIn.StandIn)) {
                face = standIn.StandIn;
                found = true;
                break;
            }
            if (standIn.Where && !needed)
                needed = &standIn;
        }
        // Any other face would change how the windows look and wrap.
        if (!found && needed)
            throw Exception("neither the font \"" + family + "\" nor \"" + needed->StandIn +
                            "\", which stands in for it, is installed (" + needed->Where + ")");
    }
    resolved.emplace(family, face);
    return face;
}

} // namespace vcl
