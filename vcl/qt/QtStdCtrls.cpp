#include "QtStdCtrls.h"

#include "QtAnnouncement.h"
#include "QtEditWidget.h"
#include "QtText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>


namespace vcl::qt {

namespace {

Qt::FocusPolicy TabPolicy(const TControl &control)
{
    return control.TabStop() ? Qt::StrongFocus : Qt::ClickFocus;
}

// The box refuses input-method text as it refuses keys; Qt's own QTextEdit
// takes a commit even when read-only.
class MemoWidget : public QTextEdit {
protected:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled)
            return false;
        return QTextEdit::inputMethodQuery(query);
    }
    void inputMethodEvent(QInputMethodEvent *event) override { event->ignore(); }
};

// Draws its caption in lines broken at spaces only, each left to right,
// as the window system's labels do; QLabel would break after hyphens and
// turn a paragraph right to left when it starts in Hebrew or Arabic.
class LabelWidget : public QLabel {
public:
    bool wrap = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        TQtLines(FromQString(text()), font(), wrap ? width() : 0).Draw(painter, rect());
    }
};

// Enter presses a focused button, as on the platform the program comes from.
class ButtonWidget : public QPushButton {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        // The style's focus ring is a dark line round the button, lost on a
        // dark window; there the button also gets the original platform's
        // dotted rectangle inside its face, which shows on any background.
        const QWidget *under = parentWidget();
        if (!hasFocus() || !under || under->palette().color(QPalette::Window).lightness() >= 96)
            return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// A memo's lines as its widget shows them.
QString Joined(const std::vector<String> &lines)
{
    return ToQString(JoinLines(lines));
}

} // namespace

// ------------------------------------------------------------------ TQtEdit

TQtEdit::TQtEdit(TEdit &edit, TWSWinControl &parent) : TQtHandle(edit, new EditWidget(edit.Editor()))
{
    // The widget edits the field's own text, which any change (typing,
    // pasting, dropping, a screen reader's editing) leaves on one line.
    Edit()->setFocusPolicy(TabPolicy(edit));
    Initialize(&parent);
}

EditWidget *TQtEdit::Edit() const
{
    return static_cast<EditWidget *>(widget.data());
}

void TQtEdit::SetText(const String &)
{
    Edit()->TextSet();
}

// ------------------------------------------------------------------ TQtMemo

TQtMemo::TQtMemo(TMemo &memo, TWSWinControl &parent) : TQtHandle(memo, new MemoWidget), memo(memo)
{
    QTextEdit *text = Edit();
    text->setAcceptRichText(false);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setLineWrapMode(memo.WordWrap() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setFrameStyle(memo.Ctl3D() ? QFrame::WinPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
    text->document()->setDocumentMargin(1);
    text->setFocusPolicy(TabPolicy(memo));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetLines(memo.Lines->Lines());
    // The program rewrites a box while the user is elsewhere, typing or on
    // a button: a screen reader hears it through this.
    announcement = new TQtAnnouncement(text, Joined(memo.Lines->Lines()));
    Initialize(&parent);
}

QTextEdit *TQtMemo::Edit() const
{
    return static_cast<QTextEdit *>(widget.data());
}

void TQtMemo::SetLines(const std::vector<String> &lines)
{
    const QString joined = Joined(lines);
    QTextEdit *text = Edit();
    text->setPlainText(joined);
    if (memo.Alignment() == taCenter) {
        QTextCursor cursor(text->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(format);
    }
    if (announcement)
        announcement->Say(joined);
}

// ----------------------------------------------------------------- TQtLabel

TQtLabel::TQtLabel(TLabel &label, TWSWinControl &parent) : TQtHandle(label, new LabelWidget)
{
    auto *l = static_cast<LabelWidget *>(widget.data());
    l->wrap = label.WordWrap();
    l->setWordWrap(label.WordWrap());
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFocusPolicy(Qt::NoFocus);
    l->setText(ToQString(label.GetCaption()));
    Initialize(&parent);
}

void TQtLabel::SetCaption(const String &caption)
{
    static_cast<QLabel *>(widget.data())->setText(ToQString(caption));
}

void TQtLabel::SetFocusControl(TWSControl *control)
{
    auto *target = dynamic_cast<TQtWidget *>(control);
    static_cast<QLabel *>(widget.data())->setBuddy(target ? target->Widget() : nullptr);
}

// ---------------------------------------------------------------- TQtButton

TQtButton::TQtButton(TButton &button, TWSWinControl &parent) : TQtHandle(button, new ButtonWidget)
{
    auto *b = static_cast<QPushButton *>(widget.data());
    b->setAutoDefault(false);
    b->setFocusPolicy(TabPolicy(button));
    b->setText(ToQString(button.GetCaption()));
    QObject::connect(b, &QPushButton::clicked, b, [&button] { button.Click(); });
    Initialize(&parent);
}

void TQtButton::SetCaption(const String &caption)
{
    static_cast<QPushButton *>(widget.data())->setText(ToQString(caption));
}

} // namespace vcl::qt
