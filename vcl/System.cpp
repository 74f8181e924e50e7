#include "System.h"

#include <algorithm>
#include <ostream>

namespace vcl {

namespace {

constexpr char32_t replacement = 0xFFFD;

void AppendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    }
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

String::String(std::string_view utf8)
{
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            units += char16_t(lead);
            ++i;
            continue;
        }
        // Malformed input, which only a broken literal could bring, becomes
        // one replacement character per bad byte rather than lost text.
        const int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
        char32_t c = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : lead & 0x1F;
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + std::size_t(k) >= utf8.size()) {
                ok = false;
                break;
            }
            const auto next = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        const char32_t least = extra == 3 ? 0x10000 : extra == 2 ? 0x800 : 0x80;
        if (!ok || c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            units += char16_t(replacement);
            ++i;
            continue;
        }
        AppendUtf16(units, c);
        i += std::size_t(extra) + 1;
    }
}

std::string String::ToUtf8() const
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = replacement;
        AppendUtf8(out, c);
    }
    return out;
}

String String::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (start >= Length())
        return {};
    String part(units.substr(std::size_t(start), count < 0 ? std::u16string::npos : std::size_t(count)));
    const int end = start + part.Length();
    for (const TInputRun &run : inputRuns) {
        const int from = std::max(run.Start, start), to = std::min(run.Start + run.Length, end);
        if (from < to)
            part.inputRuns.push_back({from - start, to - from});
    }
    return part;
}

String String::AsInput() const
{
    String marked(units);
    if (!units.empty())
        marked.inputRuns.push_back({0, Length()});
    return marked;
}

String &String::operator+=(const String &other)
{
    const int offset = Length();
    units += other.units;
    for (const TInputRun &run : other.inputRuns)
        inputRuns.push_back({run.Start + offset, run.Length});
    return *this;
}

bool String::StartsWith(const String &prefix) const
{
    return units.starts_with(prefix.units);
}

String operator+(const String &a, const String &b)
{
    std::u16string units;
    units.reserve(a.Units().size() + b.Units().size());
    units += a.Units();
    String joined(std::move(units));
    joined.inputRuns = a.inputRuns;
    return joined += b;
}

String operator+(String &&a, const String &b)
{
    a += b;
    return std::move(a);
}

String IntToStr(long long value)
{
    return String(std::to_string(value).c_str());
}

std::ostream &operator<<(std::ostream &out, const String &text)
{
    return out << text.ToUtf8();
}

void PrintTo(const String &text, std::ostream *out)
{
    *out << '"' << text.ToUtf8() << '"';
}

} // namespace vcl
