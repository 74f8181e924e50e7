#include "Win32StdCtrls.h"

#include "Win32Text.h"
#include "Win32WidgetSet.h"

#include "vcl/LineEditor.h"

#include <commctrl.h>

#include <algorithm>

namespace vcl::win32 {

namespace {

// The edit control's own procedure, under the one that takes Ctrl+A.
WNDPROC editProcedure = nullptr;

void UseOwnEditProcedure(HWND hwnd, WNDPROC own)
{
    const auto system =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own)));
    if (!editProcedure)
        editProcedure = system;
}

bool ControlHeld()
{
    // Ctrl with Alt is AltGr, which types letters.
    return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

// Ctrl+A selects everything, as the system's newer edit controls and
// Linux's fields do; the character it types is not the control's to add.
// True when the key is taken.
bool SelectAllKey(HWND hwnd, UINT message, WPARAM wParam)
{
    if (message == WM_KEYDOWN && wParam == 'A' && ControlHeld()) {
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return true;
    }
    return message == WM_CHAR && wParam == 0x01;
}

LRESULT CALLBACK MemoProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SelectAllKey(hwnd, message, wParam))
        return 0;
    return CallWindowProcW(editProcedure, hwnd, message, wParam, lParam);
}

// Room for as much as memory allows; the control's default stops at 32767.
constexpr WPARAM unlimited = 0x7FFFFFFE;

// What the one-line rule would change: line breaks and the other control
// characters but the tab.
bool HasControl(const std::u16string &text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < u' ' && c != u'\t'; });
}

} // namespace

// ------------------------------------------------------------ TWin32Edit

TWin32Edit::TWin32Edit(TEdit &edit, TWSWinControl &parent) : TWin32Handle(edit), edit(edit)
{
    setting = true;
    CreateChild(WS_EX_CLIENTEDGE, L"EDIT", {}, ES_AUTOHSCROLL, parent);
    SendMessageW(hwnd, EM_SETLIMITTEXT, unlimited, 0);
    SetWindowTextW(hwnd, Wide(edit.GetText()));
    setting = false;
    SetWindowSubclass(hwnd, Procedure, 0, reinterpret_cast<DWORD_PTR>(this));
}

TWin32Edit::~TWin32Edit()
{
    RemoveWindowSubclass(hwnd, Procedure, 0);
}

LRESULT CALLBACK TWin32Edit::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self)
{
    if (SelectAllKey(hwnd, message, wParam))
        return 0;
    // Every way in of a paste, the keys and the menu: the control's own
    // keeps only the first line.
    const bool paste = message == WM_PASTE || (message == WM_KEYDOWN && wParam == 'V' && ControlHeld()) ||
                       (message == WM_KEYDOWN && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 &&
                        GetKeyState(VK_CONTROL) >= 0);
    if (paste) {
        reinterpret_cast<TWin32Edit *>(self)->Paste();
        return 0;
    }
    if (message == WM_CHAR && wParam == 0x16)
        return 0; // Ctrl+V's character: pasted on its key already
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, Procedure, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void TWin32Edit::Paste()
{
    // Every line pasted is kept, joined into one: the core's rule.
    const String pasted = ClipboardText(hwnd);
    if (pasted.IsEmpty())
        return;
    const std::u16string line = OneLine(pasted.Units());
    SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
}

void TWin32Edit::SetText(const String &text)
{
    setting = true;
    SetWindowTextW(hwnd, Wide(text));
    setting = false;
}

void TWin32Edit::Command(WORD code)
{
    if (code != EN_CHANGE || setting)
        return;
    // Any change: typing, pasting, an input method, a screen reader, or
    // another program. Read once, into the string the core keeps: a copy
    // of a megabyte takes a few milliseconds, the control's own work on it
    // a hundred times more.
    const int length = std::max(0, GetWindowTextLengthW(hwnd));
    std::u16string text(std::size_t(length), u'\0');
    if (length > 0) {
        const int got = GetWindowTextW(hwnd, reinterpret_cast<wchar_t *>(text.data()), length + 1);
        text.resize(std::size_t(std::max(0, got)));
    }
    if (HasControl(text)) {
        // What came in by another way (another program's WM_SETTEXT or
        // EM_REPLACESEL) stays, on one line, with the caret where it was.
        DWORD caret = 0;
        SendMessageW(hwnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
        const std::size_t at = OneLine(std::u16string_view(text).substr(0, std::min<std::size_t>(caret, text.size())))
                                   .size();
        text = OneLine(text);
        setting = true;
        SetWindowTextW(hwnd, reinterpret_cast<const wchar_t *>(text.c_str()));
        SendMessageW(hwnd, EM_SETSEL, WPARAM(at), LPARAM(at));
        setting = false;
    }
    edit.TextEdited(String(std::move(text)));
}

HBRUSH TWin32Edit::ControlColor(HDC dc)
{
    SetTextColor(dc, textColor);
    SetBkColor(dc, color);
    return BrushOf(color);
}

// ------------------------------------------------------------ TWin32Memo

TWin32Memo::TWin32Memo(TMemo &memo, TWSWinControl &parent) : TWin32Handle(memo)
{
    DWORD style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    if (memo.Alignment() == taCenter)
        style |= ES_CENTER;
    // Without word wrap, long lines run on past the edge.
    if (!memo.WordWrap())
        style |= ES_AUTOHSCROLL;
    CreateChild(memo.Ctl3D() ? WS_EX_CLIENTEDGE : 0, L"EDIT", {}, style | (memo.Ctl3D() ? 0 : WS_BORDER), parent);
    SendMessageW(hwnd, EM_SETLIMITTEXT, unlimited, 0);
    said = JoinLines(memo.Lines->Lines());
    UseOwnEditProcedure(hwnd, MemoProcedure);
    SetLines(memo.Lines->Lines());
}

void TWin32Memo::SetLines(const std::vector<String> &lines)
{
    SetWindowTextW(hwnd, Wide(JoinLines(lines, "\r\n")));
    // The program rewrites a box while the user is elsewhere, typing or on
    // a button: a screen reader hears it through this.
    if (!announcing) {
        announcing = true;
        Win32WidgetSet().QueueCall([this, alive = std::weak_ptr<bool>(alive)] {
            if (alive.lock())
                Announce();
        });
    }
}

void TWin32Memo::Announce()
{
    announcing = false;
    const String now = WindowText(hwnd);
    if (now == said)
        return;
    said = now;
    // Nothing to hear from a box out of sight, nor from one emptied.
    if (IsWindowVisible(hwnd) && !said.IsEmpty())
        win32::Announce(hwnd, said, AccessibleName());
}

HBRUSH TWin32Memo::ControlColor(HDC dc)
{
    SetTextColor(dc, textColor);
    SetBkColor(dc, color);
    return BrushOf(color);
}

// ----------------------------------------------------------- TWin32Label

TWin32Label::TWin32Label(TLabel &label, TWSWinControl &parent) : TWin32Handle(label), label(label)
{
    // Drawn here, so that lines break at spaces only and each reads left to
    // right; the window's text is the caption, for whoever reads it.
    CreateChild(0, L"STATIC", label.GetCaption(), SS_OWNERDRAW, parent);
}

TWin32Label::~TWin32Label()
{
    // The control keeps no name from a label that is gone.
    SetFocusControl(nullptr);
}

void TWin32Label::SetCaption(const String &caption)
{
    SetWindowTextW(hwnd, Wide(caption));
    InvalidateRect(hwnd, nullptr, TRUE);
    if (auto *named = dynamic_cast<TWin32Window *>(focusControl))
        named->SetLabelName(caption);
}

void TWin32Label::SetFocusControl(TWSControl *control)
{
    // The control this label names is called by its caption, whatever
    // stands between them in the z-order.
    if (auto *before = dynamic_cast<TWin32Window *>(focusControl))
        before->SetLabelName({});
    focusControl = control;
    if (auto *named = dynamic_cast<TWin32Window *>(focusControl))
        named->SetLabelName(label.GetCaption());
}

void TWin32Label::DrawItem(const DRAWITEMSTRUCT &item)
{
    HDC dc = item.hDC;
    // Transparent: the parent's colour shows through.
    FillRect(dc, &item.rcItem, BrushOf(ParentBackground()));
    HFONT font = FontOf(label.ScreenFont());
    const TGdiLines lines(label.GetCaption(), font, label.WordWrap() ? int(item.rcItem.right - item.rcItem.left) : 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : GetSysColor(COLOR_GRAYTEXT));
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    lines.Draw(dc, item.rcItem.left, item.rcItem.top, item.rcItem);
    RestoreDC(dc, saved);
    SelectObject(dc, old);
}

// ---------------------------------------------------------- TWin32Button

TWin32Button::TWin32Button(TButton &button, TWSWinControl &parent) : TWin32Handle(button), button(button)
{
    CreateChild(0, L"BUTTON", button.GetCaption(), BS_PUSHBUTTON, parent);
}

void TWin32Button::SetCaption(const String &caption)
{
    SetWindowTextW(hwnd, Wide(caption));
}

void TWin32Button::Command(WORD code)
{
    if (code == BN_CLICKED)
        button.Click();
}

HBRUSH TWin32Button::ControlColor(HDC)
{
    // The corners around the button are the parent's.
    return BrushOf(ParentBackground());
}

} // namespace vcl::win32
