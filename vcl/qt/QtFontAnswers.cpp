#include "QtFontAnswers.h"

#include <QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>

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

// The toolkit lists each installed font under its first family, and adds
// three generic names of its own.
std::vector<std::string> ListedFamilies()
{
    std::vector<std::string> families{"Serif", "Sans Serif", "Monospace"};
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet *fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8 *family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                families.emplace_back(reinterpret_cast<const char *>(family));
        }
        FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return families;
}

} // namespace

TFontAnswers TFontAnswers::Ask(std::span<const char *const> families)
{
    FcInit();
    TFontAnswers answers;
    for (const char *family : families)
        answers.resolved.emplace(family, ResolvedFamily(family));
    answers.listed = ListedFamilies();
    return answers;
}

std::optional<bool> TFontAnswers::Installed(std::string_view family) const
{
    auto found = resolved.find(family);
    if (found == resolved.end())
        return std::nullopt;
    // Compared as the toolkit compares family names.
    const QString wanted = QString::fromStdString(found->second);
    return std::any_of(listed.begin(), listed.end(), [&](const std::string &name) {
        return QString::fromStdString(name).compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

} // namespace vcl::qt
