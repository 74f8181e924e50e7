// The page's elements standing for the layer's controls: one small class a
// kind, each made from its control's state, reporting what the user did
// through the page's event queue.
#pragma once

#include "WebImports.h"

#include "vcl/Controls.h"

namespace vcl::web {

enum class TWebKind { Form = 1, ScrollBox, Edit, Memo, Label, Button, MessageBox };

// What the page queued; see desktop.js for who sends which.
enum class TWebEventKind { None = 0, Click, Edited, Close, Timer, Call, Dismissed, Resized, Wake };

struct TWebEvent {
    TWebEventKind Kind = TWebEventKind::None;
    int Target = 0;
    int A = 0;
    int B = 0;
};

// 0xRRGGBB for the page; system colours as the classic desktop has them.
int CssColor(TColor color);

// An element of the page, known to the event loop by its id.
class TWebElement {
public:
    TWebElement(const TWebElement &) = delete;
    TWebElement &operator=(const TWebElement &) = delete;
    virtual ~TWebElement();

    int Id() const { return id; }
    virtual void Handle(const TWebEvent &) {}

    // The element with that id, or null once it is gone.
    static TWebElement *Find(int id);

protected:
    // Made in the page, or adopted when the page made it already.
    TWebElement(TWebKind kind, int parent);
    struct Adopt {};
    TWebElement(Adopt, int id);

    int id;
};

void SetText(int id, const String &text);
String GetText(int id);
void ApplyFont(int id, const TFont &font);

template <class Interface> class TWebHandle : public Interface, public TWebElement {
public:
    void SetBounds(const TRect &b) override { vcl_web_bounds(id, b.Left, b.Top, b.Width, b.Height); }
    void SetVisible(bool visible) override { vcl_web_visible(id, visible); }
    void SetEnabled(bool enabled) override { vcl_web_enabled(id, enabled); }
    void SetColor(TColor) override {}
    void SetFont(const TFont &font) override { ApplyFont(id, font); }

protected:
    TWebHandle(TControl &control, TWebKind kind, TWSWinControl *parent)
        : TWebElement(kind, parent ? dynamic_cast<TWebElement &>(*parent).Id() : 0), control(control)
    {
    }

    // Gives the element the control's state; each kind calls it once its
    // own settings are made.
    void Initialize()
    {
        SetBounds(control.ScreenBounds());
        SetColor(control.GetColor());
        SetFont(control.ScreenFont());
        if (!control.GetEnabled())
            SetEnabled(false);
        if (!control.AccessibleName().IsEmpty())
            vcl_web_name(id, control.AccessibleName().Data(), control.AccessibleName().Length());
        vcl_web_option(id, "tabStop", control.TabStop());
        if (control.Parent())
            SetVisible(control.GetVisible());
    }

    TControl &control;
};

} // namespace vcl::web
