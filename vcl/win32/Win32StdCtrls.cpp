#include "Win32StdCtrls.h"

#include "Win32Text.h"

namespace vcl::win32 {

namespace {

// Room for as much as memory allows; the control's default stops at 32767.
constexpr WPARAM unlimited = 0x7FFFFFFE;

String JoinLines(const std::vector<String> &lines)
{
    String joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += "\r\n";
        joined += lines[i];
    }
    return joined;
}

} // namespace

// ------------------------------------------------------------ TWin32Memo

TWin32Memo::TWin32Memo(TMemo &memo, TWSWinControl &parent) : TWin32Handle(memo), memo(memo)
{
    DWORD style = ES_MULTILINE;
    if (memo.ReadOnly())
        style |= ES_READONLY;
    if (memo.Alignment() == taCenter)
        style |= ES_CENTER;
    else if (memo.Alignment() == taRightJustify)
        style |= ES_RIGHT;
    // Without word wrap, long lines run on past the edge.
    if (!memo.WordWrap())
        style |= ES_AUTOHSCROLL;
    const TScrollStyle bars = memo.ScrollBars();
    if (bars == ssHorizontal || bars == ssBoth)
        style |= WS_HSCROLL;
    if (bars == ssVertical || bars == ssBoth)
        style |= WS_VSCROLL;
    else
        style |= ES_AUTOVSCROLL;
    setting = true;
    CreateChild(memo.Ctl3D() ? WS_EX_CLIENTEDGE : 0, L"EDIT", {}, style | (memo.Ctl3D() ? 0 : WS_BORDER), parent);
    SendMessageW(hwnd, EM_SETLIMITTEXT, unlimited, 0);
    setting = false;
    SetLines(memo.Lines->Lines());
}

void TWin32Memo::SetLines(const std::vector<String> &lines)
{
    setting = true;
    SetWindowTextW(hwnd, Wide(JoinLines(lines)));
    setting = false;
}

void TWin32Memo::Command(WORD code)
{
    if (code == EN_CHANGE && !setting)
        memo.TextEdited(WindowText(hwnd));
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

void TWin32Label::SetCaption(const String &caption)
{
    SetWindowTextW(hwnd, Wide(caption));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void TWin32Label::DrawItem(const DRAWITEMSTRUCT &item)
{
    HDC dc = item.hDC;
    // Transparent: the parent's colour shows through.
    FillRect(dc, &item.rcItem, BrushOf(ParentBackground()));
    HFONT font = FontOf(label.Font());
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
