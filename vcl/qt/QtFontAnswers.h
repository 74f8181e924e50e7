// Whether fonts are installed, answered by fontconfig alone as the toolkit
// would answer, so that the question can be asked before the toolkit runs.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vcl::qt {

class TFontAnswers {
public:
    // Reads fontconfig's configuration, if nothing has yet, and answers for
    // each of `families`.
    static TFontAnswers Ask(std::span<const char *const> families);

    // Whether `family` is installed, as QFontDatabase::hasFamily says; empty
    // for a family that was not asked about.
    std::optional<bool> Installed(std::string_view family) const;

private:
    // Each family asked about, and whether the toolkit lists the family its
    // name resolves to.
    std::map<std::string, bool, std::less<>> installed;
};

} // namespace vcl::qt
