// Breaking text into lines the way the window system's word break does:
// only at spaces, with a word longer than a whole line broken inside it so
// that nothing is cut off. Shared by every backend's labels and dialogs.
#pragma once

#include "System.h"

#include <vector>

namespace vcl {

// A line of a text: `Length` UTF-16 units from `Start`, its trailing spaces
// included, and how wide it is without them.
struct TTextLine {
    int Start = 0;
    int Length = 0;
    double Width = 0;
    friend bool operator==(const TTextLine &, const TTextLine &) = default;
};

// How wide text is drawn, from the backend.
class TTextMeasure {
public:
    virtual ~TTextMeasure() = default;
    // The width of `length` units of `text` from `start`, shaped as drawn.
    virtual double Width(const String &text, int start, int length) = 0;
    // The advance of one character on its own; long texts are measured by
    // adding these up, which is linear where shaping long words is not.
    virtual double Advance(char32_t character) = 0;
};

// Marks that belong to the character before them, so that no line or cursor
// step starts with one: the ranges of the scripts a field is likely to hold.
bool IsCombiningMark(char32_t c);

// Up to this length words are measured shaped, as they are drawn.
constexpr int ShapedMeasureLimit = 10000;

// `text` broken into lines no wider than `width`. Line breaks (CR, LF, CR LF,
// U+2028, U+2029) end a line; the break itself belongs to no line.
std::vector<TTextLine> BreakText(const String &text, double width, TTextMeasure &measure);

// The `length` units of `text` from `start` (a line) as they are to be drawn:
// each run of the user's input in them (see String::InputRuns) between FIRST
// STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so that its direction (its first
// strong letter's) and the marks it leaves open end with it. Its own isolates
// are balanced first: the end of one it never began would end the isolate
// around it.
String IsolatedLine(const String &text, int start, int length);

} // namespace vcl
