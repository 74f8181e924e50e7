#include "StdCtrls.h"

#include "LayoutReader.h"

namespace vcl {

String SingleLine(const String &text)
{
    if (!text.Contains(u'\r') && !text.Contains(u'\n'))
        return text;
    std::u16string line;
    line.reserve(text.Units().size());
    const std::u16string &units = text.Units();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            continue; // the LF that follows stands for both
        line += c == u'\r' || c == u'\n' ? u' ' : c;
    }
    return String(std::move(line));
}

// ------------------------------------------------------------------ TEdit

// Sizes a control has until told otherwise, as the original platform's.
TEdit::TEdit(TComponent *AOwner) : TControl(AOwner)
{
    bounds = {0, 0, 121, 21};
    color = clWindow;
    SetTabStop(true);
}

TEdit::~TEdit()
{
    // The native field may be looking at the text: it goes first.
    DestroyHandle();
}

void TEdit::SetText(const String &value)
{
    String line = SingleLine(value);
    if (editor.Text() == line)
        return;
    editor.SetText(std::move(line));
    if (handle)
        HandleAs<TWSEdit>()->SetText(editor.Text());
}

bool TEdit::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == "Text")
        Text = value.ToString();
    else
        return TControl::ReadProperty(name, value);
    return true;
}

std::unique_ptr<TWSControl> TEdit::CreateHandle(TWSWinControl &parent)
{
    return WidgetSet().CreateEdit(*this, parent);
}

// ------------------------------------------------------------------ TMemo

void TMemoLines::Changed()
{
    memo->LinesChanged();
}

TMemo::TMemo(TComponent *AOwner) : TControl(AOwner), Lines(&lines)
{
    bounds = {0, 0, 185, 89};
    color = clWindow;
    SetTabStop(true);
}

void TMemo::LinesChanged()
{
    if (handle)
        HandleAs<TWSMemo>()->SetLines(lines.Lines());
}

bool TMemo::ReadProperty(const String &name, const TLayoutValue &value)
{
    static const TPropertyRow<TMemo> rows[] = {
        {"Lines.Strings", [](TMemo &m, const TLayoutValue &v) { m.lines.Assign(v.ToList()); }},
        {"ReadOnly",
         [](TMemo &, const TLayoutValue &v) {
             if (!v.ToBoolean())
                 TLayoutValue::Throw("a memo is read-only");
         }},
        {"Alignment",
         [](TMemo &m, const TLayoutValue &v) {
             m.alignment = v.ToEnum<TAlignment>({{"taLeftJustify", taLeftJustify}, {"taCenter", taCenter}});
         }},
        {"WordWrap", [](TMemo &m, const TLayoutValue &v) { m.wordWrap = v.ToBoolean(); }},
        {"Ctl3D", [](TMemo &m, const TLayoutValue &v) { m.ctl3D = v.ToBoolean(); }},
    };
    return ReadPropertyRow(rows, *this, name, value) || TControl::ReadProperty(name, value);
}

std::unique_ptr<TWSControl> TMemo::CreateHandle(TWSWinControl &parent)
{
    return WidgetSet().CreateMemo(*this, parent);
}

// ----------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent *AOwner) : TControl(AOwner)
{
    bounds = {0, 0, 65, 17};
}

void TLabel::SetCaption(const String &value)
{
    if (caption == value)
        return;
    caption = value;
    if (handle)
        HandleAs<TWSLabel>()->SetCaption(caption);
    AdjustBounds();
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    if (!autoSize || Loading())
        return;
    // Measured as drawn, and as large as the text in designed units.
    const TScale scale = Scale();
    const TSize size = WidgetSet().TextExtent(ScreenFont(), caption, wordWrap ? scale.ToScreen(bounds.Width) : 0);
    SetBounds({bounds.Left, bounds.Top, wordWrap ? bounds.Width : scale.Covering(size.Width),
               scale.Covering(size.Height)});
}

bool TLabel::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == "Caption")
        Caption = value.ToString();
    else if (name == "AutoSize")
        autoSize = value.ToBoolean();
    else if (name == "WordWrap")
        wordWrap = value.ToBoolean();
    else if (name == "FocusControl") {
        auto *control = dynamic_cast<TControl *>(value.ToComponent());
        if (!control)
            TLayoutValue::Throw(value.Written() + " is not a control");
        SetFocusControl(control);
    } else
        return TControl::ReadProperty(name, value);
    return true;
}

void TLabel::SetFocusControl(TControl *control)
{
    if (control == focusControl)
        return;
    if (focusControl)
        focusControl->RemoveFreeNotification(this);
    focusControl = control;
    if (focusControl)
        focusControl->FreeNotification(this);
    NameFocusControl();
}

std::unique_ptr<TWSControl> TLabel::CreateHandle(TWSWinControl &parent)
{
    named = nullptr;
    return WidgetSet().CreateLabel(*this, parent);
}

void TLabel::HandlesCreated()
{
    NameFocusControl();
}

void TLabel::Notification(TComponent *component, TOperation operation)
{
    if (component != focusControl)
        return;
    if (operation == opRemove)
        focusControl = nullptr;
    NameFocusControl();
}

void TLabel::NameFocusControl()
{
    TWSControl *target = focusControl && focusControl->HandleAllocated() ? focusControl->Handle() : nullptr;
    if (!HandleAllocated() || target == named)
        return;
    named = target;
    HandleAs<TWSLabel>()->SetFocusControl(target);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent *AOwner) : TControl(AOwner)
{
    bounds = {0, 0, 75, 25};
    SetTabStop(true);
}

void TButton::SetCaption(const String &value)
{
    if (caption == value)
        return;
    caption = value;
    if (handle)
        HandleAs<TWSButton>()->SetCaption(caption);
}

void TButton::Click()
{
    Dispatch(OnClick, this);
}

bool TButton::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == "Caption")
        Caption = value.ToString();
    else
        return TControl::ReadProperty(name, value);
    return true;
}

bool TButton::BindEvent(const String &name, const TNotifyEvent &handler)
{
    if (name != "OnClick")
        return false;
    OnClick = handler;
    return true;
}

std::unique_ptr<TWSControl> TButton::CreateHandle(TWSWinControl &parent)
{
    return WidgetSet().CreateButton(*this, parent);
}

} // namespace vcl
