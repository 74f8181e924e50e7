#include "QtFontAnswers.h"

#include <QString>

#include <fontconfig/fontconfig.h>

namespace vcl::qt {

namespace {

// The face fontconfig puts first for `family` once its configuration has had
// its say (aliases, replacements), which is how the toolkit resolves a name
// before it looks the family up.
std::string ResolvedFamily(const char *family)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8 *first = nullptr;
    std::string resolved;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch && first)
        resolved = reinterpret_cast<const char *>(first);
    FcPatternDestroy(pattern);
    return resolved;
}

// The toolkit lists each installed font under its first family, compared
// without regard to case, and adds three generic names of its own. Only the
// fonts that fontconfig finds under the name are looked at (its own
// comparison is looser, so none is missed): listing every font would cost
// as much again as the toolkit's own list on a desktop with thousands.
bool Listed(const std::string &family)
{
    const QString wanted = QString::fromStdString(family);
    for (const char *generic : {"Serif", "Sans Serif", "Monospace"})
        if (wanted.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0)
            return true;
    bool listed = false;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern && objects &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()))) {
        if (FcFontSet *fonts = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < fonts->nfont && !listed; ++i) {
                FcChar8 *first = nullptr;
                listed = FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) == FcResultMatch && first &&
                         QString::fromUtf8(reinterpret_cast<const char *>(first))
                                 .compare(wanted, Qt::CaseInsensitive) == 0;
            }
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return listed;
}

} // namespace

TFontAnswers TFontAnswers::Ask(std::span<const char *const> families)
{
    FcInit();
    TFontAnswers answers;
    for (const char *family : families)
        answers.installed.emplace(family, Listed(ResolvedFamily(family)));
    return answers;
}

std::optional<bool> TFontAnswers::Installed(std::string_view family) const
{
    auto found = installed.find(family);
    if (found == installed.end())
        return std::nullopt;
    return found->second;
}

} // namespace vcl::qt
