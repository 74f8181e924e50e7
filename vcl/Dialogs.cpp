#include "Dialogs.h"

#include "Forms.h"
#include "MessageForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vcl {

namespace {

// Word-wrapped text laid out once. A megabyte of text would take seconds in a
// QLabel, which lays it out again for every size query and paint; here only
// the lines in view are drawn.
class MessageText : public QWidget {
public:
    MessageText(const String &text, int maxWidth) : shown(Displayed(text))
    {
        const QFontMetricsF metrics(font());
        lineHeight = metrics.height();
        ascent = metrics.ascent();
        const qreal widest = shown.size() > exactLimit ? BreakByAdvances(metrics, maxWidth) : BreakByLayout(maxWidth);
        setFixedSize(int(std::ceil(widest)), int(std::ceil(lineHeight * LineCount())));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = event->rect();
        const int first = std::max(0, int(area.top() / lineHeight));
        const int last = std::min(LineCount() - 1, int(area.bottom() / lineHeight));
        for (int i = first; i <= last; ++i) {
            if (lines.empty())
                layout.lineAt(i).draw(&painter, QPointF(0, 0));
            else
                painter.drawText(QPointF(0, i * lineHeight + ascent), shown.mid(lines[i].first, lines[i].second));
        }
    }

private:
    // Up to this length the toolkit lays the text out with full typography.
    // Beyond it, its search for word ends, run again for every line, grows
    // with the square of a long word; lines are then broken from cached
    // character widths instead, which takes a few milliseconds a megabyte.
    static constexpr qsizetype exactLimit = 10000;

    int LineCount() const { return lines.empty() ? layout.lineCount() : int(lines.size()); }

    qreal BreakByLayout(int width)
    {
        layout.setText(shown);
        layout.setFont(font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        qreal widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lineHeight * (layout.lineCount() - 1)));
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return widest;
    }

    qreal BreakByAdvances(const QFontMetricsF &metrics, qreal width)
    {
        QHash<char32_t, qreal> advances;
        qsizetype start = 0, lastBreak = -1;
        qreal x = 0, xAtBreak = 0;
        auto endLine = [&](qsizetype end) {
            lines.emplace_back(start, end - start);
            start = end;
        };
        for (qsizetype i = 0; i < shown.size();) {
            const QChar c = shown[i];
            if (c == QChar::LineSeparator) {
                endLine(i);
                start = ++i;
                x = 0;
                lastBreak = -1;
                continue;
            }
            const qsizetype n = c.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate() ? 2 : 1;
            const char32_t key = n == 2 ? QChar::surrogateToUcs4(c, shown[i + 1]) : c.unicode();
            auto known = advances.constFind(key);
            const qreal w = known != advances.constEnd() ? *known : *advances.insert(key, metrics.horizontalAdvance(shown.mid(i, n)));
            // Spaces may hang past the edge; marks stay with their letter.
            if (!c.isSpace() && !c.isMark() && x + w > width && i > start) {
                if (lastBreak > start) {
                    endLine(lastBreak);
                    x -= xAtBreak;
                } else {
                    endLine(i);
                    x = 0;
                }
                lastBreak = -1;
            }
            x += w;
            i += n;
            if (c.isSpace()) {
                lastBreak = i;
                xAtBreak = x;
            }
        }
        endLine(shown.size());
        return lines.size() > 1 ? width : x;
    }

    static QString Displayed(QString text)
    {
        // Lines end only at line separators, for the layout and for us.
        text.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
        return text;
    }

    QString shown;
    QTextLayout layout;
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    qreal lineHeight = 1;
    qreal ascent = 0;
};

class MessageForm : public QDialog {
public:
    MessageForm(const String &caption, const String &text, TMessageIcon icon) : caption(caption), text(text)
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(caption);
        setAccessibleName(caption);
        setAccessibleDescription(text);

        const QRect screen = ScreenArea(false);
        const QRect available = ScreenArea(true);
        const int scale = ScreenPixelsPerInch();
        auto px = [scale](int designed) { return MulDiv(designed, scale, 96); };
        const int margin = px(12);
        const int gap = px(12);

        int textLeft = margin;
        int iconSize = 0;
        if (icon != TMessageIcon::None) {
            iconSize = px(32);
            auto *image = new QLabel(this);
            image->setObjectName(QStringLiteral("icon"));
            image->setAccessibleName(IconName(icon));
            image->setPixmap(DrawIcon(icon, iconSize));
            image->setGeometry(margin, margin, iconSize, iconSize);
            textLeft += iconSize + gap;
        }

        auto *body = new MessageText(text, std::max(px(100), screen.width() / 2));
        body->setAccessibleName(text);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        ok->setAutoDefault(true);
        const QSize button(std::max(px(75), ok->sizeHint().width()), std::max(px(23), ok->sizeHint().height()));
        connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });

        // The frame the window system adds is not known before mapping;
        // leave room for a usual one so the button stays on screen.
        const int frameAllowance = px(40);
        const int fixedHeight = margin + gap + button.height() + margin;
        const int roomForText = std::max(px(40), available.height() - frameAllowance - fixedHeight);
        int textWidth = body->width();
        int textHeight = body->height();
        QWidget *shown = body;
        if (textHeight > roomForText) {
            auto *scroll = new QScrollArea(this);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidget(body);
            scroll->setBackgroundRole(QPalette::Window);
            textWidth += scroll->verticalScrollBar()->sizeHint().width();
            textHeight = roomForText;
            shown = scroll;
        } else {
            body->setParent(this);
        }
        const int contentHeight = std::max(iconSize, textHeight);
        // Wide enough that the window manager need not shorten the caption,
        // with room for its buttons.
        const int captionWidth = fontMetrics().horizontalAdvance(caption) + px(120);
        const int width = std::max({textLeft + textWidth + margin, button.width() + 2 * margin, captionWidth});
        const int height = margin + contentHeight + fixedHeight - margin;
        shown->setGeometry(textLeft, margin, textWidth, textHeight);
        ok->setGeometry((width - button.width()) / 2, height - margin - button.height(), button.width(),
                        button.height());
        setFixedSize(width, height);
        QRect client(QPoint(0, 0), size());
        client.moveCenter(screen.center());
        setGeometry(client);
        ok->setFocus();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            // The whole dialog as plain text, the way message boxes copy.
            const QString rule = QStringLiteral("---------------------------\n");
            QGuiApplication::clipboard()->setText(rule + caption + QLatin1Char('\n') + rule + text +
                                                  QLatin1Char('\n') + rule + QStringLiteral("OK\n") + rule);
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    static QRect ScreenArea(bool available)
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return QRect(0, 0, 640, 480);
        return available ? screen->availableGeometry() : screen->geometry();
    }

    static QString IconName(TMessageIcon icon)
    {
        switch (icon) {
        case TMessageIcon::Warning:
            return QStringLiteral("Warning");
        case TMessageIcon::Information:
            return QStringLiteral("Information");
        case TMessageIcon::Error:
            return QStringLiteral("Error");
        case TMessageIcon::Question:
            return QStringLiteral("Question");
        case TMessageIcon::None:
            break;
        }
        return {};
    }

    // Drawn rather than taken from the style, whose icon-theme lookup costs
    // the first dialog, shown before any window, a tenth of its start-up.
    static QPixmap DrawIcon(TMessageIcon icon, int size)
    {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        QColor fill, mark;
        QString glyph;
        switch (icon) {
        case TMessageIcon::Warning: {
            const QPointF triangle[] = {{16, 2}, {31, 29}, {1, 29}};
            p.setPen(QPen(QColor(120, 90, 0), 1.2));
            p.setBrush(QColor(255, 214, 0));
            p.drawPolygon(triangle, 3);
            mark = Qt::black;
            glyph = QStringLiteral("!");
            break;
        }
        case TMessageIcon::Information:
            fill = Qt::white, mark = QColor(0, 64, 192), glyph = QStringLiteral("i");
            break;
        case TMessageIcon::Error:
            fill = QColor(212, 32, 32), mark = Qt::white, glyph = QStringLiteral("X");
            break;
        case TMessageIcon::Question:
            fill = Qt::white, mark = QColor(0, 64, 192), glyph = QStringLiteral("?");
            break;
        case TMessageIcon::None:
            return {};
        }
        if (fill.isValid()) {
            p.setPen(QPen(QColor(60, 60, 60), 1.2));
            p.setBrush(fill);
            p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        }
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(icon == TMessageIcon::Warning ? 20 : 22);
        font.setBold(true);
        p.setFont(font);
        p.setPen(mark);
        p.drawText(QRectF(0, icon == TMessageIcon::Warning ? 8 : 1, 32, 28), Qt::AlignCenter, glyph);
        return pixmap;
    }

    String caption;
    String text;
};

// Screen readers speak an alert's caption and text as soon as it shows, as
// they do for the toolkit's own message boxes; plain widgets would be
// anonymous panes to them.
QAccessibleInterface *MessageAccessible(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<MessageForm *>(object))
        return new QAccessibleWidget(form, QAccessible::AlertMessage);
    if (auto *body = dynamic_cast<MessageText *>(object))
        return new QAccessibleWidget(body, QAccessible::StaticText);
    return nullptr;
}

} // namespace

void ShowMessageForm(const String &caption, const String &text, TMessageIcon icon)
{
    static const bool accessible = (QAccessible::installFactory(MessageAccessible), true);
    Q_UNUSED(accessible);
    MessageForm form(caption, text, icon);
    form.exec();
}

int MessageDlg(const String &Msg, TMsgDlgType DlgType, TMsgDlgButtons, int)
{
    // Only an OK button is offered, so the answer is always OK.
    switch (DlgType) {
    case mtWarning:
        ShowMessageForm(QStringLiteral("Warning"), Msg, TMessageIcon::Warning);
        break;
    case mtError:
        ShowMessageForm(QStringLiteral("Error"), Msg, TMessageIcon::Error);
        break;
    case mtInformation:
        ShowMessageForm(QStringLiteral("Information"), Msg, TMessageIcon::Information);
        break;
    case mtConfirmation:
        ShowMessageForm(QStringLiteral("Confirm"), Msg, TMessageIcon::Question);
        break;
    case mtCustom:
        ShowMessageForm(Application->Title, Msg, TMessageIcon::None);
        break;
    }
    return mrOk;
}

void ShowMessage(const String &Msg)
{
    ShowMessageForm(Application->Title, Msg, TMessageIcon::None);
}

} // namespace vcl
