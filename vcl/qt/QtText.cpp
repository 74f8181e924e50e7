#include "QtText.h"

#include "QtString.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl::qt {

double TQtTextMeasure::Width(const String &, int start, int length)
{
    return metrics.horizontalAdvance(text.mid(start, length));
}

double TQtTextMeasure::Advance(char32_t character)
{
    if (character < common.size()) {
        qreal &advance = common[character];
        if (advance < 0)
            advance = metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
        return advance;
    }
    auto known = advances.constFind(character);
    if (known != advances.constEnd())
        return *known;
    return *advances.insert(character, metrics.horizontalAdvance(QString::fromUcs4(&character, 1)));
}

TQtLines::TQtLines(const QString &text, const QFont &font, double wrapWidth)
    : text(text), font(font), lineHeight(QFontMetricsF(font).height())
{
    Break(FromQString(text), wrapWidth);
}

// One copy of a long text is enough: a message may hold whole answers.
TQtLines::TQtLines(const String &text, const QFont &font, double wrapWidth)
    : text(ToQString(text)), font(font), lineHeight(QFontMetricsF(font).height())
{
    Break(text, wrapWidth);
}

void TQtLines::Break(const String &units, double wrapWidth)
{
    TQtTextMeasure measure(text, font);
    const double width = wrapWidth > 0 ? wrapWidth : std::numeric_limits<double>::infinity();
    lines = BreakText(units, width, measure);
}

double TQtLines::Width() const
{
    double widest = 0;
    for (const TTextLine &line : lines)
        widest = std::max(widest, line.Width);
    return widest;
}

QString TQtLines::Line(int index) const
{
    const TTextLine &line = lines[std::size_t(index)];
    return text.mid(line.Start, line.Length);
}

void TQtLines::Draw(QPainter &painter, const QRect &clip) const
{
    const int first = std::max(0, int(clip.top() / lineHeight));
    const int last = std::min(Count() - 1, int(clip.bottom() / lineHeight));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    for (int i = first; i <= last; ++i) {
        QTextLayout layout(Line(i), font, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        layout.endLayout();
        layout.draw(&painter, QPointF(0, i * lineHeight));
    }
}

} // namespace vcl::qt
