// What the monkey test makes up: seeded choices, and text of the kinds that
// trouble editors and layouts.
#pragma once

#include "vcl/System.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace monkey {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine(seed) {}
    // Plain modulo rather than a standard distribution, so that a seed replays
    // the same on every library.
    int Below(int n) { return n <= 1 ? 0 : int(engine() % std::uint64_t(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> const T &Pick(const std::vector<T> &items)
    {
        return items[std::size_t(Below(int(items.size())))];
    }

private:
    std::mt19937_64 engine;
};

// One code point from the kinds of text that trouble editors and layouts.
char32_t CodePoint(Random &random);

// `length` UTF-16 units of random text; `raw` lets in lone surrogates too,
// which only a paste can bring. Long texts are mostly Latin with every other
// kind sprinkled in: each key in a field holding a megabyte of mixed scripts
// takes a toolkit seconds to lay out, which would only slow the run down.
vcl::String Text(Random &random, int length, bool raw);

// How long a paste is: mostly a few words, sometimes a page, rarely up to a
// megabyte.
int PasteLength(Random &random);

// `c` as UTF-16 units.
std::u16string Units(char32_t c);

} // namespace monkey
