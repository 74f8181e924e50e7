// Names for a table's rows, as GoogleTest shows them, from the readable
// names the rows carry: "cut at the end" runs as .../CutAtTheEnd.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

struct RowName {
    static std::string Of(std::string_view name)
    {
        std::string named;
        bool capital = true;
        for (const char c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                capital = true;
                continue;
            }
            named += capital ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            capital = false;
        }
        return named;
    }
    template <class Info> std::string operator()(const Info &info) const { return Of(info.param.name); }
};
