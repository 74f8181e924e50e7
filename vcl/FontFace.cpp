#include "FontFace.h"

#include "Cache.h"
#include "Program.h"
#include "WidgetSet.h"

namespace vcl {

namespace {

String ResolveFace(const String &family)
{
    if (WidgetSet().FontInstalled(family))
        return family;
    const TFontStandIn *needed = nullptr;
    for (const TFontStandIn &standIn : Program.FontStandIns) {
        if (family != standIn.Family)
            continue;
        if (WidgetSet().FontInstalled(standIn.StandIn))
            return standIn.StandIn;
        if (standIn.Where && !needed)
            needed = &standIn;
    }
    // Any other face would change how the windows look and wrap.
    if (needed)
        throw Exception("neither the font \"" + family + "\" nor \"" + needed->StandIn +
                        "\", which stands in for it, is installed (" + needed->Where + ")");
    return family;
}

// What each family resolved to while the window system runs.
std::map<String, String> &Resolved()
{
    static std::map<String, String> resolved;
    return resolved;
}

} // namespace

String FontFace(const String &family)
{
    return FindOrInsert(Resolved(), family, [&] { return ResolveFace(family); });
}

void ForgetFontFaces()
{
    Resolved().clear();
}

String StandInFace(const String &family)
{
    for (const TFontStandIn &standIn : Program.FontStandIns)
        if (family == standIn.Family && WidgetSet().FontInstalled(standIn.StandIn))
            return standIn.StandIn;
    return {};
}

} // namespace vcl
