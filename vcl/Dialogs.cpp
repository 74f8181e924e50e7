#include "Dialogs.h"

#include "Forms.h"
#include "MessageForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

// Word-wrapped text laid out once. A megabyte of text would take seconds in a
// QLabel, which lays it out again for every size query and paint; here only
// the lines in view are drawn.
class MessageText : public QWidget {
public:
    MessageText(const String &text, int maxWidth) : layout(Displayed(text), font())
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        const QFontMetricsF metrics(font());
        lineHeight = metrics.height();
        qreal widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            line.setPosition(QPointF(0, lineHeight * (layout.lineCount() - 1)));
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        natural = QSize(int(std::ceil(widest)), int(std::ceil(lineHeight * layout.lineCount())));
        setFixedSize(natural);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = event->rect();
        const int first = std::max(0, int(area.top() / lineHeight));
        const int last = std::min(layout.lineCount() - 1, int(area.bottom() / lineHeight));
        for (int i = first; i <= last; ++i)
            layout.lineAt(i).draw(&painter, QPointF(0, 0));
    }

private:
    static QString Displayed(const QString &text)
    {
        // Line feeds become the separators the layout breaks at. Within a run
        // of letters far longer than any line, the layout looks for a word end
        // again for every line it fills, which takes seconds for a megabyte;
        // invisible break points every few letters keep that short.
        constexpr qsizetype longRun = 256, step = 32;
        QString shown;
        shown.reserve(text.size() + text.size() / step);
        qsizetype run = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                continue;
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                shown += QChar::LineSeparator;
                run = 0;
                continue;
            }
            run = c.isSpace() ? 0 : run + 1;
            if (run > longRun && run % step == 1 && !c.isLowSurrogate())
                shown += QChar(0x200B);
            shown += c;
        }
        return shown;
    }

    QTextLayout layout;
    qreal lineHeight = 1;
    QSize natural;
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
            image->setPixmap(StandardIcon(icon).pixmap(iconSize, iconSize));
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
        const int width = std::max(textLeft + textWidth + margin, button.width() + 2 * margin);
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

    QIcon StandardIcon(TMessageIcon icon) const
    {
        switch (icon) {
        case TMessageIcon::Warning:
            return style()->standardIcon(QStyle::SP_MessageBoxWarning);
        case TMessageIcon::Information:
            return style()->standardIcon(QStyle::SP_MessageBoxInformation);
        case TMessageIcon::Error:
            return style()->standardIcon(QStyle::SP_MessageBoxCritical);
        case TMessageIcon::Question:
            return style()->standardIcon(QStyle::SP_MessageBoxQuestion);
        case TMessageIcon::None:
            break;
        }
        return {};
    }

    String caption;
    String text;
};

} // namespace

void ShowMessageForm(const String &caption, const String &text, TMessageIcon icon)
{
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
