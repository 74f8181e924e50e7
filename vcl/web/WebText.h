// Text broken into lines at spaces, measured as the page draws it, for
// labels and message boxes alike: the page shows the lines as they come, each
// a left-to-right paragraph.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/TextLayout.h"
#include "vcl/Types.h"

#include <unordered_map>
#include <vector>

namespace vcl::web {

class TWebTextMeasure : public TTextMeasure {
public:
    // Measures in `font` from now on.
    explicit TWebTextMeasure(const TFont &font);
    double Width(const String &text, int start, int length) override;
    double Advance(char32_t character) override;
    // Ascent and descent: what one line takes.
    double LineHeight() const { return lineHeight; }

private:
    std::unordered_map<char32_t, double> advances;
    double lineHeight;
};

class TWebLines {
public:
    // `wrapWidth` 0 breaks only at line breaks.
    TWebLines(const String &text, const TFont &font, double wrapWidth);

    int Count() const { return int(lines.size()); }
    double LineHeight() const { return lineHeight; }
    // The widest line, without its trailing spaces.
    double Width() const;
    TSize Extent() const;
    // The lines joined with line feeds, as the page shows them, each with
    // the user's input in it isolated.
    String Joined() const;

private:
    String text;
    std::vector<TTextLine> lines;
    double lineHeight = 1;
};

} // namespace vcl::web
