// Text broken into lines at spaces and drawn one left-to-right line at a
// time, for labels and message boxes alike.
#pragma once

#include "vcl/TextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <vector>

class QPainter;
class QRect;

namespace vcl::qt {

class TQtTextMeasure : public TTextMeasure {
public:
    TQtTextMeasure(const QString &text, const QFont &font) : text(text), metrics(font), common(0x800, -1) {}
    double Width(const String &, int start, int length) override;
    double Advance(char32_t character) override;

private:
    const QString &text;
    QFontMetricsF metrics;
    // The alphabets a message is mostly written in are looked up directly:
    // a long answer is measured a character at a time.
    std::vector<qreal> common;
    QHash<char32_t, qreal> advances;
};

class TQtLines {
public:
    // `wrapWidth` 0 breaks only at line breaks.
    TQtLines(const String &text, const QFont &font, double wrapWidth);

    int Count() const { return int(lines.size()); }
    double LineHeight() const { return lineHeight; }
    // The widest line, without its trailing spaces.
    double Width() const;
    QString Line(int index) const;

    // Draws the lines that meet `clip`, line `top` at the top, each a
    // left-to-right paragraph whatever script it holds, with the user's input
    // isolated in it, in the painter's pen.
    void Draw(QPainter &painter, const QRect &clip, int top = 0) const;

private:
    String text;
    QFont font;
    std::vector<TTextLine> lines;
    double lineHeight = 1;
};

} // namespace vcl::qt
