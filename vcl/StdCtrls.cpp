#include "StdCtrls.h"

#include "LayoutReader.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <limits>

namespace vcl {

namespace {

void SetBaseColor(QWidget *widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    widget->setPalette(palette);
}

// A read-only box refuses input-method text as it refuses keys; Qt's own
// QTextEdit takes a commit even when read-only.
class MemoEdit : public QTextEdit {
protected:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled && isReadOnly())
            return false;
        return QTextEdit::inputMethodQuery(query);
    }
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (isReadOnly()) {
            event->ignore();
            return;
        }
        QTextEdit::inputMethodEvent(event);
    }
};

} // namespace

TEdit::TEdit(TComponent *AOwner) : TControl(AOwner, new QLineEdit)
{
    color = clWindow;
    // A field keeps whatever is typed or pasted into it, however long.
    edit()->setMaxLength(std::numeric_limits<int>::max());
    SetTabStop(true);
}

QLineEdit *TEdit::edit() const
{
    return static_cast<QLineEdit *>(widget.data());
}

String TEdit::GetText() const
{
    return edit()->text();
}

void TEdit::SetText(const String &value)
{
    edit()->setText(value);
}

void TEdit::ApplyColor()
{
    SetBaseColor(widget, color);
}

bool TEdit::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == QLatin1String("Text"))
        Text = value.ToString();
    else
        return TControl::ReadProperty(name, value);
    return true;
}

void TMemoLines::Changed()
{
    memo->LinesChanged();
}

TMemo::TMemo(TComponent *AOwner) : TControl(AOwner, new MemoEdit), Lines(&lines)
{
    color = clWindow;
    QTextEdit *text = edit();
    text->setAcceptRichText(false);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    text->document()->setDocumentMargin(1);
    SetTabStop(true);
}

QTextEdit *TMemo::edit() const
{
    return static_cast<QTextEdit *>(widget.data());
}

void TMemo::LinesChanged()
{
    QTextEdit *text = edit();
    text->setPlainText(lines.Text());
    if (alignment != taLeftJustify) {
        QTextCursor cursor(text->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(alignment == taCenter ? Qt::AlignHCenter : Qt::AlignRight);
        cursor.mergeBlockFormat(format);
    }
}

void TMemo::ApplyColor()
{
    SetBaseColor(widget, color);
}

bool TMemo::ReadProperty(const String &name, const TLayoutValue &value)
{
    QTextEdit *text = edit();
    if (name == QLatin1String("Lines.Strings"))
        lines.Assign(value.ToList());
    else if (name == QLatin1String("ReadOnly")) {
        text->setReadOnly(value.ToBoolean());
        if (text->isReadOnly())
            text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else if (name == QLatin1String("Alignment")) {
        alignment = value.ToEnum<TAlignment>(
            {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}});
        LinesChanged();
    } else if (name == QLatin1String("WordWrap"))
        text->setLineWrapMode(value.ToBoolean() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    else if (name == QLatin1String("Ctl3D")) {
        text->setFrameStyle(value.ToBoolean() ? QFrame::WinPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
    } else if (name == QLatin1String("ScrollBars")) {
        TScrollStyle style = value.ToEnum<TScrollStyle>(
            {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
        bool horizontal = style == ssHorizontal || style == ssBoth;
        bool vertical = style == ssVertical || style == ssBoth;
        text->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    } else
        return TControl::ReadProperty(name, value);
    return true;
}

TLabel::TLabel(TComponent *AOwner) : TControl(AOwner, new QLabel)
{
    QLabel *l = label();
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFocusPolicy(Qt::NoFocus);
}

QLabel *TLabel::label() const
{
    return static_cast<QLabel *>(widget.data());
}

String TLabel::GetCaption() const
{
    return label()->text();
}

void TLabel::SetCaption(const String &value)
{
    label()->setText(value);
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    if (!autoSize || Loading())
        return;
    QLabel *l = label();
    if (l->wordWrap())
        l->resize(l->width(), l->heightForWidth(l->width()));
    else
        l->resize(l->sizeHint());
}

bool TLabel::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == QLatin1String("Caption"))
        Caption = value.ToString();
    else if (name == QLatin1String("AutoSize"))
        autoSize = value.ToBoolean();
    else if (name == QLatin1String("WordWrap"))
        label()->setWordWrap(value.ToBoolean());
    else if (name == QLatin1String("FocusControl")) {
        // The control this label names, for screen readers too.
        auto *target = dynamic_cast<TControl *>(value.ToComponent());
        if (!target)
            TLayoutValue::Throw(QStringLiteral("%1 is not a control").arg(value.text));
        label()->setBuddy(target->Handle());
    } else
        return TControl::ReadProperty(name, value);
    return true;
}

TButton::TButton(TComponent *AOwner) : TControl(AOwner, new QPushButton)
{
    SetTabStop(true);
    button()->setAutoDefault(false);
    QObject::connect(button(), &QPushButton::clicked, [this] { Click(); });
}

QPushButton *TButton::button() const
{
    return static_cast<QPushButton *>(widget.data());
}

String TButton::GetCaption() const
{
    return button()->text();
}

void TButton::SetCaption(const String &value)
{
    button()->setText(value);
}

void TButton::Click()
{
    Dispatch([this] {
        if (OnClick)
            OnClick(this);
    });
}

bool TButton::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == QLatin1String("Caption"))
        Caption = value.ToString();
    else
        return TControl::ReadProperty(name, value);
    return true;
}

bool TButton::BindEvent(const String &name, const TNotifyEvent &handler)
{
    if (name != QLatin1String("OnClick"))
        return false;
    OnClick = handler;
    return true;
}

} // namespace vcl
