// The native windows standing for the layer's controls: one small class a
// kind, each made from its control's state and reporting what the user does.
#pragma once

#include "Win32.h"
#include "Win32Accessible.h"

#include "vcl/Controls.h"

namespace vcl::win32 {

// Every window the backend makes. Its object sits in the window's
// GWLP_USERDATA, where the parent finds it to ask for colours and hand on
// notifications.
class TWin32Window {
public:
    TWin32Window() = default;
    TWin32Window(const TWin32Window &) = delete;
    TWin32Window &operator=(const TWin32Window &) = delete;
    virtual ~TWin32Window();

    HWND Hwnd() const { return hwnd; }
    // The window child windows are made in.
    virtual HWND Client() const { return hwnd; }
    // What shows behind the control and behind children drawn transparent.
    virtual COLORREF Background() const { return GetSysColor(COLOR_BTNFACE); }

    // From the parent window: a WM_COMMAND notification code.
    virtual void Command(WORD) {}
    // WM_CTLCOLOR*: sets the colours on `dc`, returns the brush behind the
    // text; null leaves the window system's own.
    virtual HBRUSH ControlColor(HDC) { return nullptr; }
    // WM_DRAWITEM for owner-drawn controls.
    virtual void DrawItem(const DRAWITEMSTRUCT &) {}
    // The messages of the backend's own window classes.
    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

    // What a screen reader calls the window: its control's own name, else
    // the caption of the label that names it; empty leaves the system's.
    String AccessibleName() const { return ownName.IsEmpty() ? labelName : ownName; }
    // From the label that names the window (its FocusControl).
    void SetLabelName(const String &name);
    // Whether the program wants the window to take input.
    virtual bool WantsEnabled() const { return true; }

    static TWin32Window *Of(HWND hwnd);

    // The window procedure of every class the backend registers.
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Makes the window; `self` is recorded before its first message.
    void Create(DWORD exStyle, const wchar_t *className, const String &text, DWORD style, const TRect &bounds,
                HWND parent, int id);

    HWND hwnd = nullptr;
    String ownName;
    String labelName;
};

// COLORREF of a layer colour; system colours follow the desktop's.
COLORREF ToColorRef(TColor color);
// A brush that lives as long as the program.
HBRUSH BrushOf(COLORREF color);
// The GDI font for a layer font, in the face that stands in where the named
// one is missing or has no letters of its height. Heights are already
// screen pixels.
HFONT FontOf(const TFont &font);
// The face FontOf draws `font` in.
String FaceOf(const TFont &font);
// The program's icon, from its resources, which its windows' classes carry;
// null when there is none.
HICON ProgramIcon();
// Where a scroll bar request (SB_LINEUP...) takes a bar read with SIF_ALL,
// by steps of `line` and `page`, within its range.
int ScrollPosition(const SCROLLINFO &info, WORD request, int line, int page);
// An identifier for a child window, never IDOK or IDCANCEL.
int NextControlId();
// Puts a new child just above the topmost earlier sibling it overlaps.
void RaiseOverOverlapped(HWND child);
// Whether a modal dialog holds the window off (see TWin32WidgetSet).
bool HeldByDialog(HWND hwnd);

template <class Interface> class TWin32Handle : public Interface, public TWin32Window {
public:
    void SetBounds(const TRect &b) override { MoveWindow(hwnd, b.Left, b.Top, b.Width, b.Height, TRUE); }
    void SetVisible(bool visible) override { ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE); }
    // While a dialog holds the window off, it is turned on once released.
    void SetEnabled(bool enabled) override { EnableWindow(hwnd, enabled && !HeldByDialog(hwnd)); }
    bool WantsEnabled() const override { return control.GetEnabled(); }
    void SetColor(TColor value) override
    {
        color = ToColorRef(value);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    void SetFont(const TFont &font) override
    {
        textColor = ToColorRef(font.Color);
        SendMessageW(hwnd, WM_SETFONT, WPARAM(FontOf(font)), TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    COLORREF Background() const override { return color; }

protected:
    explicit TWin32Handle(TControl &control) : control(control) {}

    // Makes the child window inside the parent's with the control's state.
    void CreateChild(DWORD exStyle, const wchar_t *className, const String &text, DWORD style,
                     TWSWinControl &parent)
    {
        style |= WS_CHILD | WS_CLIPSIBLINGS;
        if (control.GetVisible())
            style |= WS_VISIBLE;
        if (!control.GetEnabled())
            style |= WS_DISABLED;
        if (control.TabStop())
            style |= WS_TABSTOP;
        // Each new control goes below those made before it: the z-order is
        // the layout's order, as a dialog template's is, which is the order
        // the window system's arrow keys and screen readers walk (the
        // system names a field after the text just above it in that
        // order). Only where it overlaps earlier ones does it go above
        // them, as the layouts stack controls.
        Create(exStyle, className, text, style, control.ScreenBounds(), dynamic_cast<TWin32Window &>(parent).Client(),
               NextControlId());
        RaiseOverOverlapped(hwnd);
        ownName = control.AccessibleName();
        NameForScreenReaders(hwnd);
        color = ToColorRef(control.GetColor());
        textColor = ToColorRef(control.Font().Color);
        SendMessageW(hwnd, WM_SETFONT, WPARAM(FontOf(control.ScreenFont())), FALSE);
    }

    // The parent's colour, for what is drawn transparent on it.
    COLORREF ParentBackground() const
    {
        TWin32Window *parent = Of(GetParent(hwnd));
        return parent ? parent->Background() : GetSysColor(COLOR_BTNFACE);
    }

    TControl &control;
    COLORREF color = 0;
    COLORREF textColor = 0;
};

} // namespace vcl::win32
