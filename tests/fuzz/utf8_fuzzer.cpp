// libFuzzer: the UTF-8 decoder against an independent reading of Unicode's
// rules. For any bytes: well-formed input comes back byte for byte, each
// maximal subpart of a bad sequence is one U+FFFD, no lone surrogate comes
// out, and what comes out writes back as well-formed UTF-8 that reads the
// same again.
#include "vcl/System.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using vcl::String;

namespace {

// The code points of `bytes`, with -1 for each maximal subpart, read the slow
// way: by trying every length and checking the value it gives.
std::u32string Expected(std::string_view bytes)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        const unsigned lead = at(0);
        if (lead < 0x80) {
            out += char32_t(lead);
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The longest prefix that some well-formed sequence starts with.
        std::size_t good = 0;
        for (std::size_t n = 1; n <= length && i + n <= bytes.size(); ++n) {
            bool starts = false;
            // Complete it with every possible tail and see whether any is
            // well formed.
            for (unsigned fill = 0x80; fill <= 0xBF && !starts; ++fill) {
                char32_t c = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
                bool followers = true;
                for (std::size_t k = 1; k < length; ++k) {
                    const unsigned byte = k < n ? at(k) : (k == n ? fill : 0x80);
                    followers = followers && (byte & 0xC0) == 0x80;
                    c = (c << 6) | (byte & 0x3F);
                }
                const char32_t least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
                starts = length > 1 && followers && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
                if (n == length)
                    break;
            }
            if (!starts)
                break;
            good = n;
        }
        if (good == length) {
            char32_t c = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
            for (std::size_t k = 1; k < length; ++k)
                c = (c << 6) | (at(k) & 0x3F);
            out += c;
            i += length;
        } else {
            out += char32_t(-1);
            i += good ? good : 1;
        }
    }
    return out;
}

std::u16string Utf16(const std::u32string &points)
{
    std::u16string units;
    for (char32_t c : points) {
        if (c == char32_t(-1))
            units += char16_t(0xFFFD);
        else if (c < 0x10000)
            units += char16_t(c);
        else {
            units += char16_t(0xD800 + ((c - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const String decoded(bytes);
    const std::u32string expected = Expected(bytes);
    Check(decoded.Units() == Utf16(expected));
    const std::string written = decoded.ToUtf8();
    if (expected.find(char32_t(-1)) == std::u32string::npos)
        Check(written == bytes);
    Check(String(std::string_view(written)) == decoded);
    return 0;
}
