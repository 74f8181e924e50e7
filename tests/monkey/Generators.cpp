#include "Generators.h"

namespace monkey {

char32_t CodePoint(Random &random)
{
    struct Range {
        char32_t from, to;
        int weight;
    };
    static const std::vector<Range> ranges = {
        {0x20, 0x7E, 30},       // ASCII
        {0xC0, 0x17F, 10},      // accented Latin
        {0x300, 0x36F, 6},      // combining marks
        {0x5D0, 0x5EA, 5},      // Hebrew, written right to left
        {0x627, 0x64A, 5},      // Arabic, joined and right to left
        {0x200B, 0x200F, 3},    // zero-width space and joiners, direction marks
        {0x202A, 0x202E, 3},    // direction embeddings and overrides
        {0x2028, 0x2029, 2},    // line and paragraph separators
        {0x4E00, 0x4FFF, 4},    // CJK
        {0x1F300, 0x1F64F, 6},  // emoji, beyond 16 bits
        {0x1D400, 0x1D4FF, 3},  // mathematical letters, beyond 16 bits
        {0x0, 0x1F, 6},         // controls: NUL, tab, line feed, carriage return...
        {0x7F, 0x9F, 2},        // DEL and the C1 controls
        {0xFFF9, 0xFFFF, 2},    // annotation marks, replacement, non-characters
        {0x10FFFD, 0x10FFFF, 1} // the last code points there are
    };
    int total = 0;
    for (const Range &range : ranges)
        total += range.weight;
    int pick = random.Below(total);
    for (const Range &range : ranges) {
        if (pick < range.weight)
            return range.from + char32_t(random.Below(int(range.to - range.from) + 1));
        pick -= range.weight;
    }
    return U'x';
}

std::u16string Units(char32_t c)
{
    if (c < 0x10000)
        return std::u16string(1, char16_t(c));
    c -= 0x10000;
    return {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
}

vcl::String Text(Random &random, int length, bool raw)
{
    const int mixed = length > 10000 ? 5 : 100;
    std::u16string text;
    text.reserve(std::size_t(length) + 1);
    while (int(text.size()) < length) {
        if (raw && random.Chance(1) && random.Below(100) < mixed) {
            text += char16_t(0xD800 + random.Below(0x800));
            continue;
        }
        const char32_t c = random.Below(100) < mixed ? CodePoint(random) : char32_t(random.Between(0x20, 0xFF));
        text += Units(c);
    }
    return vcl::String(std::move(text));
}

int PasteLength(Random &random)
{
    const int kind = random.Below(100);
    if (kind < 87)
        return random.Between(1, 80);
    if (kind < 99)
        return random.Between(80, 10000);
    // From a tenth of a megabyte up to a whole one, the short end more often.
    return random.Between(100000, 1024 * 1024 / random.Between(1, 4));
}

} // namespace monkey
