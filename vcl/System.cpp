#include "System.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

namespace vcl {

namespace {

constexpr char32_t replacement = 0xFFFD;

char *PutUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// The code points of UTF-16 units, each lone surrogate as U+FFFD.
template <class F> void EachCodePoint(const std::u16string &units, F f)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = replacement;
        f(c);
    }
}

} // namespace

namespace {

// The bytes a well-formed sequence may have after `lead`, and the range its
// second byte must fall in (Unicode's table of well-formed UTF-8); 0 when no
// sequence starts with `lead`.
int Trailing(unsigned char lead, unsigned char &low, unsigned char &high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            low = 0xA0; // shorter forms
        else if (lead == 0xED)
            high = 0x9F; // surrogates
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            low = 0x90; // shorter forms
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
        return 3;
    }
    return 0;
}

// The UTF-16 units of UTF-8 bytes, each given to `put`.
template <class F> void EachUnit(std::string_view utf8, F put)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            put(char16_t(lead));
            ++i;
            continue;
        }
        // Malformed input (a layout file, pasted bytes) loses no more than it
        // must: each maximal part of a sequence that could have begun well
        // becomes one replacement character, as Unicode recommends, and the
        // byte that broke it starts afresh.
        unsigned char low, high;
        const int extra = Trailing(lead, low, high);
        char32_t c = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : lead & 0x1F;
        std::size_t end = i + 1;
        for (int k = 1; k <= extra && end < utf8.size(); ++k) {
            const auto next = static_cast<unsigned char>(utf8[end]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                break;
            c = (c << 6) | (next & 0x3F);
            ++end;
        }
        if (extra == 0 || end - i != std::size_t(extra) + 1) {
            put(char16_t(replacement));
        } else {
            char16_t units[2];
            const int count = ToUtf16(c, units);
            for (int k = 0; k < count; ++k)
                put(units[k]);
        }
        i = end;
    }
}

// Counted first, then made at its size and written in place: one allocation
// and no other call that could throw, which on the web would be a trip
// through the page's exception handling for every character.
std::u16string Utf16Of(std::string_view utf8)
{
    std::size_t size = 0;
    EachUnit(utf8, [&](char16_t) { ++size; });
    std::u16string units(size, u'\0');
    char16_t *out = units.data();
    EachUnit(utf8, [&](char16_t unit) { *out++ = unit; });
    return units;
}

} // namespace

String::String(std::string_view utf8) : units(Utf16Of(utf8)) {}

std::string String::ToUtf8() const
{
    // Measured first, then written in place, as Utf16Of does.
    std::size_t size = 0;
    EachCodePoint(units, [&](char32_t c) { size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; });
    std::string bytes(size, '\0');
    char *out = bytes.data();
    EachCodePoint(units, [&](char32_t c) { out = PutUtf8(out, c); });
    return bytes;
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

void String::MarkAsInput()
{
    inputRuns.clear();
    if (!units.empty())
        inputRuns.push_back({0, Length()});
}

void String::Replace(int start, int count, std::u16string_view with)
{
    units.replace(std::size_t(start), std::size_t(count), with);
    const int end = start + count, change = int(with.size()) - count;
    std::vector<TInputRun> kept;
    for (TInputRun run : inputRuns) {
        const int runEnd = run.Start + run.Length;
        if (runEnd < start) {
            kept.push_back(run);
        } else if (run.Start > end) {
            kept.push_back({run.Start + change, run.Length});
        } else {
            // It meets the replaced units: it keeps what is left of it around
            // them, and whatever took their place.
            const int from = std::min(run.Start, start);
            const int to = std::max(runEnd, end) + change;
            if (to > from)
                kept.push_back({from, to - from});
        }
    }
    inputRuns = std::move(kept);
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

namespace {

// None until the first Initialize: nothing is checked before it.
std::atomic<std::thread::id> layerThread;

} // namespace

void RecordLayerThread()
{
    layerThread = std::this_thread::get_id();
}

void CheckLayerThread(const char *call)
{
    const std::thread::id own = layerThread;
    if (own != std::thread::id() && own != std::this_thread::get_id())
        throw EThreadError(String(std::string_view(call)) +
                           ": used on a thread other than the layer's, the one that called Application->Initialize");
}

} // namespace vcl
