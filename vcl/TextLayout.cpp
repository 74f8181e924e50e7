#include "TextLayout.h"

#include <algorithm>

namespace vcl {

namespace {

bool IsBreakSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

class Breaker {
public:
    Breaker(const String &text, double width, TTextMeasure &measure)
        : text(text), units(text.Units()), width(width), measure(measure),
          shaped(text.Length() <= ShapedMeasureLimit)
    {
    }

    std::vector<TTextLine> Lines()
    {
        const int n = int(units.size());
        int i = 0;
        while (i < n) {
            const char16_t c = units[std::size_t(i)];
            if (IsLineBreak(c)) {
                Finish(i);
                i += c == u'\r' && i + 1 < n && units[std::size_t(i) + 1] == u'\n' ? 2 : 1;
                lineStart = i;
                continue;
            }
            if (IsBreakSpace(c)) {
                // Spaces hang past the edge rather than start a line.
                pending += measure.Advance(u' ');
                ++i;
                continue;
            }
            int end = i;
            while (end < n && !IsBreakSpace(units[std::size_t(end)]) && !IsLineBreak(units[std::size_t(end)]))
                ++end;
            PlaceWord(i, end);
            i = end;
        }
        Finish(n);
        return std::move(lines);
    }

private:
    char32_t CodePointAt(int i, int &size) const
    {
        const char16_t c = units[std::size_t(i)];
        if (c >= 0xD800 && c < 0xDC00 && std::size_t(i) + 1 < units.size()) {
            const char16_t low = units[std::size_t(i) + 1];
            if (low >= 0xDC00 && low < 0xE000) {
                size = 2;
                return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        size = 1;
        return c;
    }

    // Where the character cluster starting at `i` ends.
    int ClusterEnd(int i, int end) const
    {
        int size;
        CodePointAt(i, size);
        i += size;
        while (i < end) {
            const char32_t next = CodePointAt(i, size);
            if (!IsCombiningMark(next))
                break;
            i += size;
        }
        return i;
    }

    double Measure(int start, int end)
    {
        if (shaped)
            return measure.Width(text, start, end - start);
        double sum = 0;
        for (int i = start; i < end;) {
            int size;
            sum += measure.Advance(CodePointAt(i, size));
            i += size;
        }
        return sum;
    }

    void Finish(int end)
    {
        lines.push_back({lineStart, end - lineStart, lineWidth});
        lineStart = end;
        lineWidth = 0;
        pending = 0;
        lineHasWord = false;
    }

    void PlaceWord(int start, int end)
    {
        double wordWidth = Measure(start, end);
        if (lineHasWord && lineWidth + pending + wordWidth > width)
            Finish(start);
        while (wordWidth > width) {
            if (lineHasWord)
                Finish(start);
            // As much of the word as fits, and never less than one cluster.
            const int cut = Fit(start, end);
            lineWidth = Measure(start, cut);
            const double lineWidthAtCut = lineWidth;
            lineHasWord = true;
            if (cut == end)
                return;
            Finish(cut);
            start = cut;
            // What is left, without measuring it all again for every line.
            wordWidth = std::max(0.0, wordWidth - lineWidthAtCut);
        }
        lineWidth += pending + wordWidth;
        pending = 0;
        lineHasWord = true;
    }

    // The furthest cluster boundary after `start` up to which the text fits.
    int Fit(int start, int end)
    {
        int fits = ClusterEnd(start, end);
        if (!shaped) {
            double x = Measure(start, fits);
            while (fits < end) {
                const int next = ClusterEnd(fits, end);
                const double w = Measure(fits, next);
                if (x + w > width)
                    break;
                x += w;
                fits = next;
            }
            return fits;
        }
        // Shaped: grow by doubling, then halve, so that each line costs a
        // few measures of about its own length.
        std::vector<int> cuts{fits};
        auto cutAt = [&](std::size_t index) {
            while (cuts.size() <= index && cuts.back() < end)
                cuts.push_back(ClusterEnd(cuts.back(), end));
            return std::min(index, cuts.size() - 1);
        };
        std::size_t good = 0, bad = 0;
        for (std::size_t step = 1;; step *= 2) {
            const std::size_t next = cutAt(good + step);
            if (next == good)
                return cuts[good];
            if (Measure(start, cuts[next]) > width) {
                bad = next;
                break;
            }
            good = next;
        }
        while (bad - good > 1) {
            const std::size_t middle = (good + bad) / 2;
            if (Measure(start, cuts[middle]) > width)
                bad = middle;
            else
                good = middle;
        }
        return cuts[good];
    }

    const String &text;
    const std::u16string &units;
    const double width;
    TTextMeasure &measure;
    const bool shaped;
    std::vector<TTextLine> lines;
    int lineStart = 0;
    double lineWidth = 0;
    double pending = 0;
    bool lineHasWord = false;
};

} // namespace

bool IsCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05C7) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           c == 0x200C || c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xE0100 && c <= 0xE01EF);
}

std::vector<TTextLine> BreakText(const String &text, double width, TTextMeasure &measure)
{
    return Breaker(text, width, measure).Lines();
}

namespace {

// A stretch of a line: the program's own words, or a run of the user's input
// spliced into them.
struct TLinePiece {
    int Start = 0;
    int Length = 0;
    bool Input = false;
};

std::vector<TLinePiece> LinePieces(const String &text, int start, int length)
{
    std::vector<TLinePiece> pieces;
    const int end = start + length;
    int at = start;
    for (const String::TInputRun &run : text.InputRuns()) {
        const int from = std::max(run.Start, at), to = std::min(run.Start + run.Length, end);
        if (from >= to)
            continue;
        if (from > at)
            pieces.push_back({at, from - at, false});
        pieces.push_back({from, to - from, true});
        at = to;
    }
    if (at < end || pieces.empty())
        pieces.push_back({at, end - at, false});
    return pieces;
}

} // namespace

String IsolatedLine(const String &text, int start, int length)
{
    constexpr char16_t firstStrongIsolate = 0x2068, popIsolate = 0x2069;
    const std::u16string &units = text.Units();
    std::u16string shown;
    shown.reserve(std::size_t(length) + 8);
    for (const TLinePiece &piece : LinePieces(text, start, length)) {
        const auto from = units.begin() + piece.Start, to = from + piece.Length;
        if (!piece.Input) {
            shown.append(from, to);
            continue;
        }
        shown += firstStrongIsolate;
        int open = 0;
        for (auto c = from; c != to; ++c) {
            if (*c == popIsolate) {
                if (open == 0)
                    continue;
                --open;
            } else if (*c >= 0x2066 && *c <= 0x2068) {
                ++open;
            }
            shown += *c;
        }
        shown.append(std::size_t(open) + 1, popIsolate);
    }
    return String(std::move(shown));
}

} // namespace vcl
