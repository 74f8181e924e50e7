#include "WebStdCtrls.h"

#include "WebText.h"

namespace vcl::web {

namespace {

String Joined(const std::vector<String> &lines)
{
    String joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += "\n";
        joined += lines[i];
    }
    return joined;
}

} // namespace

// ------------------------------------------------------------------ TWebEdit

TWebEdit::TWebEdit(TEdit &edit, TWSWinControl &parent) : TWebHandle(edit, TWebKind::Edit, &parent), edit(edit)
{
    SetText(edit.GetText());
    Initialize();
}

void TWebEdit::SetText(const String &text)
{
    web::SetText(id, text);
}

void TWebEdit::Handle(const TWebEvent &event)
{
    // The page tells what changed, on one line already, so that a key in a
    // long text costs what the key changed.
    if (event.Kind != TWebEventKind::Edited)
        return;
    std::u16string inserted(std::size_t(vcl_web_inserted_length(id)), u'\0');
    if (!inserted.empty())
        vcl_web_copy_inserted(id, inserted.data());
    edit.Editor().Replace(event.A, event.A + event.B, inserted);
}

// ------------------------------------------------------------------ TWebMemo

TWebMemo::TWebMemo(TMemo &memo, TWSWinControl &parent) : TWebHandle(memo, TWebKind::Memo, &parent)
{
    vcl_web_option(id, "wordWrap", memo.WordWrap());
    vcl_web_option(id, "center", memo.Alignment() == taCenter);
    vcl_web_option(id, "ctl3D", memo.Ctl3D());
    said = Joined(memo.Lines->Lines());
    web::SetText(id, said);
    Initialize();
}

void TWebMemo::SetLines(const std::vector<String> &lines)
{
    const String joined = Joined(lines);
    web::SetText(id, joined);
    // The program rewrites a box while the user is elsewhere, typing or on a
    // button: a screen reader hears it from the page's live region. Nothing
    // to hear from a box out of sight, nor from one emptied.
    if (joined == said)
        return;
    said = joined;
    if (!joined.IsEmpty() && control.GetVisible())
        vcl_web_announce(joined.Data(), joined.Length());
}

void TWebMemo::SetColor(TColor color)
{
    vcl_web_color(id, CssColor(color));
}

// ----------------------------------------------------------------- TWebLabel

TWebLabel::TWebLabel(TLabel &label, TWSWinControl &parent)
    : TWebHandle(label, TWebKind::Label, &parent), label(label), caption(label.GetCaption())
{
    Initialize();
    ShowLines();
}

void TWebLabel::SetBounds(const TRect &bounds)
{
    TWebHandle::SetBounds(bounds);
    if (label.WordWrap() && bounds.Width != wrapWidth)
        ShowLines();
}

void TWebLabel::SetFont(const TFont &font)
{
    TWebHandle::SetFont(font);
    wrapWidth = -1;
    ShowLines();
}

void TWebLabel::SetCaption(const String &value)
{
    caption = value;
    wrapWidth = -1;
    ShowLines();
}

void TWebLabel::ShowLines()
{
    const int width = label.WordWrap() ? label.ScreenBounds().Width : 0;
    if (width == wrapWidth)
        return;
    wrapWidth = width;
    web::SetText(id, TWebLines(caption, label.ScreenFont(), width).Joined());
}

void TWebLabel::SetFocusControl(TWSControl *control)
{
    auto *target = dynamic_cast<TWebElement *>(control);
    vcl_web_label_for(id, target ? target->Id() : 0);
}

// ---------------------------------------------------------------- TWebButton

TWebButton::TWebButton(TButton &button, TWSWinControl &parent)
    : TWebHandle(button, TWebKind::Button, &parent), button(button)
{
    SetCaption(button.GetCaption());
    Initialize();
}

void TWebButton::SetCaption(const String &caption)
{
    web::SetText(id, caption);
}

void TWebButton::Handle(const TWebEvent &event)
{
    if (event.Kind == TWebEventKind::Click)
        button.Click();
}

} // namespace vcl::web
