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

TQtLines::TQtLines(const String &text, const QFont &font, double wrapWidth)
    : text(text), font(font), lineHeight(QFontMetricsF(font).height())
{
    // A long text is measured by its characters' advances alone
    // (TextLayout.h): it is not copied for shaping.
    const QString measured = text.Length() <= ShapedMeasureLimit ? ToQString(text) : QString();
    TQtTextMeasure measure(measured, font);
    const double width = wrapWidth > 0 ? wrapWidth : std::numeric_limits<double>::infinity();
    lines = BreakText(text, width, measure);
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
    return ToQString(text.Mid(line.Start, line.Length));
}

void TQtLines::Draw(QPainter &painter, const QRect &clip, int top) const
{
    const int first = std::max(0, top + int(clip.top() / lineHeight));
    const int last = std::min(Count() - 1, top + int(clip.bottom() / lineHeight));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    for (int i = first; i <= last; ++i) {
        const TTextLine &shown = lines[std::size_t(i)];
        QTextLayout layout(ToQString(IsolatedLine(text, shown.Start, shown.Length)), font, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        layout.endLayout();
        layout.draw(&painter, QPointF(0, (i - top) * lineHeight));
    }
}

} // namespace vcl::qt
