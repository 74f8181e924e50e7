#include "Win32Field.h"

#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace vcl::win32 {

namespace {

// The edit control's insets inside its sunken edge.
constexpr int insetX = 2, insetY = 1;
// Dragging a selection past an edge moves one character this often.
constexpr UINT dragTimer = 1, dragInterval = 100;

void RegisterFieldClass()
{
    static const bool registered = [] {
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.style = CS_DBLCLKS;
        window.lpfnWndProc = TWin32Window::Procedure;
        window.hInstance = GetModuleHandleW(nullptr);
        window.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
        window.lpszClassName = FieldClass;
        return RegisterClassExW(&window) != 0;
    }();
    (void)registered;
}

std::u16string_view View(const wchar_t *text, std::size_t length)
{
    return {reinterpret_cast<const char16_t *>(text), length};
}

bool Down(int key)
{
    return GetKeyState(key) < 0;
}

// The system edit control's context menu, in the system's words: Wine
// names it, Windows numbers it.
HMENU LoadEditMenu()
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    HMENU menu = LoadMenuW(user32, L"EDITMENU");
    return menu ? menu : LoadMenuW(user32, MAKEINTRESOURCEW(1));
}

} // namespace

TWin32Edit::TWin32Edit(TEdit &edit, TWSWinControl &parent) : TWin32Handle(edit), editor(edit.Editor())
{
    RegisterFieldClass();
    CreateChild(WS_EX_CLIENTEDGE, FieldClass, {}, 0, parent);
    editor.OnChange = [this](const TLineEditor::TChange &change) { Changed(change); };
    editor.OnCursor = [this] { CursorMoved(); };
}

TWin32Edit::~TWin32Edit()
{
    editor.OnChange = nullptr;
    editor.OnCursor = nullptr;
    FreeLayout();
}

void TWin32Edit::SetText(const String &)
{
    // The field's own text changed already; it shows from its start, as the
    // edit control shows a text set.
    editor.MoveCursor(0);
    hscroll = 0;
}

long TWin32Edit::AccessibleRole() const
{
    return ROLE_SYSTEM_TEXT;
}

RECT TWin32Edit::TextRect() const
{
    RECT r{};
    GetClientRect(hwnd, &r);
    InflateRect(&r, -insetX, -insetY);
    r.bottom = std::min(r.bottom, LONG(r.top + lineHeight));
    return r;
}

void TWin32Edit::FreeLayout()
{
    if (analysis)
        ScriptStringFree(&analysis);
    analysis = nullptr;
    layoutValid = false;
}

field::TMeasure TWin32Edit::LayOut(HDC dc, TTextSpan span)
{
    if (analysis)
        ScriptStringFree(&analysis);
    analysis = nullptr;
    laidOut = span;
    const std::u16string_view text = editor.Units().substr(std::size_t(span.From), std::size_t(span.Length()));
    shown.assign(reinterpret_cast<const wchar_t *>(text.data()), text.size());
    // Control characters show as spaces rather than boxes.
    for (wchar_t &c : shown)
        if ((c < 0x20 && c != L'\t') || c == 0x2028 || c == 0x2029)
            c = L' ';
    if (!shown.empty()) {
        SCRIPT_CONTROL control{};
        SCRIPT_STATE state{};
        const int length = int(shown.size());
        if (FAILED(ScriptStringAnalyse(dc, shown.data(), length, length * 3 / 2 + 16, -1,
                                       SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0, &control, &state, nullptr, nullptr,
                                       nullptr, &analysis)))
            analysis = nullptr;
    }
    const SIZE *size = analysis ? ScriptString_pSize(analysis) : nullptr;
    return {double(XOf(editor.Cursor())), size ? double(size->cx) : 0.0};
}

int TWin32Edit::XOf(int position) const
{
    if (!analysis)
        return 0;
    const int at = std::clamp(position, laidOut.From, laidOut.To) - laidOut.From;
    int x = 0;
    if (at >= int(shown.size()))
        ScriptStringCPtoX(analysis, int(shown.size()) - 1, TRUE, &x);
    else
        ScriptStringCPtoX(analysis, at, FALSE, &x);
    return x;
}

void TWin32Edit::EnsureView()
{
    const int n = editor.Length(), cursor = editor.Cursor();
    if (layoutValid && !field::Serves(laidOut, cursor, n)) {
        // The span moves with the cursor; what showed at the left edge stays.
        keptPosition = LaidOutPositionAt(TextRect().left);
        keptOffset = XOf(keptPosition) - hscroll;
        layoutValid = false;
    }
    if (!layoutValid) {
        const int oldFrom = laidOut.From;
        HDC dc = GetDC(hwnd);
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        const RECT r = TextRect();
        field::LayOutAround(editor, double(r.right - r.left), false,
                            [&](TTextSpan span) { return LayOut(dc, span); });
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        if (laidOut.From != oldFrom && keptPosition >= laidOut.From && keptPosition <= laidOut.To)
            hscroll = XOf(keptPosition) - keptOffset;
        keptPosition = -1;
        layoutValid = true;
    }
    const RECT r = TextRect();
    const SIZE *size = analysis ? ScriptString_pSize(analysis) : nullptr;
    hscroll = field::Scroll(hscroll, XOf(cursor), size ? size->cx : 0, int(r.right - r.left), laidOut, n, false);
}

int TWin32Edit::PositionAt(int x)
{
    EnsureView();
    return LaidOutPositionAt(x);
}

int TWin32Edit::LaidOutPositionAt(int x) const
{
    if (!analysis)
        return laidOut.From;
    int character = 0, trailing = 0;
    ScriptStringXtoCP(analysis, x - (TextRect().left - hscroll), &character, &trailing);
    if (character < 0)
        return laidOut.From;
    if (character >= int(shown.size()))
        return laidOut.To;
    const int at = laidOut.From + character;
    return trailing ? editor.NextCharacter(at) : editor.PreviousCharacter(at + 1);
}

void TWin32Edit::PlaceCaret()
{
    if (GetFocus() != hwnd)
        return;
    EnsureView();
    const RECT r = TextRect();
    SetCaretPos(r.left + XOf(editor.Cursor()) - hscroll, r.top);
}

void TWin32Edit::Paint(HDC dc)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, BrushOf(color));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    EnsureView();
    if (analysis) {
        const RECT r = TextRect();
        const bool enabled = IsWindowEnabled(hwnd);
        SetTextColor(dc, enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
        SetBkColor(dc, color);
        SetBkMode(dc, TRANSPARENT);
        // As the edit control: the selection shows only while the field has
        // the keyboard.
        int from = 0, to = 0;
        if (GetFocus() == hwnd && editor.HasSelection()) {
            from = std::max(editor.SelectionStart(), laidOut.From) - laidOut.From;
            to = std::min(editor.SelectionEnd(), laidOut.To) - laidOut.From;
        }
        ScriptStringOut(analysis, r.left - hscroll, r.top, ETO_CLIPPED, &r, from, to, FALSE);
    }
    SelectObject(dc, old);
}

void TWin32Edit::Changed(const TLineEditor::TChange &change)
{
    if (layoutValid) {
        const int kept = LaidOutPositionAt(TextRect().left);
        keptOffset = XOf(kept) - hscroll;
        keptPosition = field::Follow(kept, change);
    }
    layoutValid = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    PlaceCaret();
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void TWin32Edit::CursorMoved()
{
    InvalidateRect(hwnd, nullptr, FALSE);
    PlaceCaret();
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void TWin32Edit::Copy()
{
    if (editor.HasSelection())
        SetClipboardText(hwnd, String(editor.SelectedText()));
}

void TWin32Edit::Paste()
{
    // Every line pasted is kept, joined into one: the editor's rule.
    const String pasted = ClipboardText(hwnd);
    if (!pasted.IsEmpty() || editor.HasSelection())
        editor.Insert(pasted.Units());
}

void TWin32Edit::Cut()
{
    if (!editor.HasSelection())
        return;
    Copy();
    editor.DeleteSelection();
}

void TWin32Edit::DeleteWordBefore()
{
    if (!editor.HasSelection())
        editor.MoveCursor(editor.PreviousWord(editor.Cursor()), true);
    editor.DeleteSelection();
}

bool TWin32Edit::KeyDown(WPARAM key)
{
    const bool shift = Down(VK_SHIFT), control = Down(VK_CONTROL);
    const int cursor = editor.Cursor();
    switch (key) {
    case VK_LEFT:
        editor.MoveCursor(control ? editor.PreviousWord(cursor) : editor.PreviousCharacter(cursor), shift);
        return true;
    case VK_RIGHT:
        editor.MoveCursor(control ? editor.NextWord(cursor) : editor.NextCharacter(cursor), shift);
        return true;
    case VK_HOME:
        editor.MoveCursor(0, shift);
        return true;
    case VK_END:
        editor.MoveCursor(editor.Length(), shift);
        return true;
    case VK_DELETE:
        if (shift && control)
            return true;
        if (editor.HasSelection()) {
            if (shift)
                Cut();
            else
                editor.DeleteSelection();
        } else if (shift) {
            editor.Backspace();
        } else if (control) {
            editor.MoveCursor(editor.Length(), true);
            editor.DeleteSelection();
        } else {
            editor.Delete();
        }
        return true;
    case VK_INSERT:
        if (shift)
            Paste();
        else if (control)
            Copy();
        return true;
    case VK_BACK:
        if (control)
            DeleteWordBefore();
        return control;
    default:
        break;
    }
    if (!control || Down(VK_MENU))
        return false;
    switch (key) {
    case 'A':
        editor.SelectAll();
        return true;
    case 'C':
        Copy();
        return true;
    case 'V':
        Paste();
        return true;
    case 'X':
        Cut();
        return true;
    case 'Z':
        if (shift)
            editor.Redo();
        else
            editor.Undo();
        return true;
    case 'Y':
        editor.Redo();
        return true;
    default:
        return false;
    }
}

void TWin32Edit::Character(wchar_t c)
{
    if (c == L'\b') {
        if (!Down(VK_CONTROL))
            editor.Backspace();
        return;
    }
    // Control characters are the keys' business (Ctrl+A and the like).
    if (c < L' ' || c == 0x7F)
        return;
    if (c >= 0xD800 && c < 0xDC00) {
        highSurrogate = c;
        return;
    }
    if (c >= 0xDC00 && c < 0xE000 && highSurrogate) {
        const wchar_t pair[] = {highSurrogate, c};
        highSurrogate = 0;
        editor.Type(View(pair, 2));
        return;
    }
    highSurrogate = 0;
    editor.Type(View(&c, 1));
}

void TWin32Edit::ContextMenu(int x, int y)
{
    HMENU menu = LoadEditMenu();
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu)
            DestroyMenu(menu);
        return;
    }
    // Only what the field does: Undo, Cut, Copy, Paste, Delete, Select All.
    while (GetMenuItemCount(popup) > 8)
        DeleteMenu(popup, UINT(GetMenuItemCount(popup) - 1), MF_BYPOSITION);
    const bool selected = editor.HasSelection();
    auto enable = [&](UINT position, bool on) { EnableMenuItem(popup, position, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(0, editor.CanUndo());
    enable(2, selected);
    enable(3, selected);
    enable(4, IsClipboardFormatAvailable(CF_UNICODETEXT));
    enable(5, selected);
    enable(7, editor.Length() > 0 && !editor.AllSelected());
    if (x == -1 && y == -1) {
        // From the keyboard: at the field's middle, as the edit control does.
        RECT r{};
        GetWindowRect(hwnd, &r);
        x = (r.left + r.right) / 2;
        y = (r.top + r.bottom) / 2;
    }
    if (GetFocus() != hwnd)
        ::SetFocus(hwnd);
    const UINT command = UINT(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                             x, y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    switch (command) {
    case EM_UNDO:
    case WM_UNDO:
        editor.Undo();
        break;
    case WM_CUT:
        Cut();
        break;
    case WM_COPY:
        Copy();
        break;
    case WM_PASTE:
        Paste();
        break;
    case WM_CLEAR:
        editor.DeleteSelection();
        break;
    case EM_SETSEL:
        editor.SelectAll();
        break;
    default:
        break;
    }
}

void TWin32Edit::StartComposition()
{
    // The input method's window stands where the caret is, in the field's
    // font; what it composes comes back as characters.
    HIMC context = ImmGetContext(hwnd);
    if (!context)
        return;
    EnsureView();
    const RECT r = TextRect();
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {r.left + XOf(editor.Cursor()) - hscroll, r.top};
    ImmSetCompositionWindow(context, &form);
    LOGFONTW logical{};
    if (font && GetObjectW(font, sizeof logical, &logical))
        ImmSetCompositionFontW(context, &logical);
    ImmReleaseContext(hwnd, context);
}

LRESULT TWin32Edit::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        Paint(dc);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        {
            HDC dc = GetDC(hwnd);
            HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            lineHeight = std::max(1, int(metrics.tmHeight));
            SelectObject(dc, old);
            ReleaseDC(hwnd, dc);
        }
        FreeLayout();
        if (GetFocus() == hwnd) {
            DestroyCaret();
            CreateCaret(hwnd, nullptr, 1, lineHeight);
            PlaceCaret();
            ShowCaret(hwnd);
        }
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font);
    case WM_SIZE:
        FreeLayout();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        CreateCaret(hwnd, nullptr, 1, lineHeight);
        PlaceCaret();
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (KeyDown(wParam))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        // Alt+Backspace undoes, as in the edit control.
        if (wParam == VK_BACK && (lParam & (1 << 29))) {
            editor.Undo();
            return 0;
        }
        break;
    case WM_CHAR:
        Character(wchar_t(wParam));
        return 0;
    case WM_IME_STARTCOMPOSITION:
        StartComposition();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd)
            ::SetFocus(hwnd);
        const int x = short(LOWORD(lParam));
        if (message == WM_LBUTTONDBLCLK) {
            editor.SelectWordAt(editor.Cursor());
        } else {
            editor.MoveCursor(PositionAt(x), (wParam & MK_SHIFT) != 0);
        }
        selecting = true;
        pointerX = x;
        SetCapture(hwnd);
        SetTimer(hwnd, dragTimer, dragInterval, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (selecting && GetCapture() == hwnd) {
            pointerX = short(LOWORD(lParam));
            const RECT r = TextRect();
            editor.MoveCursor(PositionAt(std::clamp(pointerX, int(r.left), int(r.right))), true);
        }
        return 0;
    case WM_TIMER:
        if (wParam == dragTimer && selecting) {
            // Past an edge, the selection goes on a character at a time.
            const RECT r = TextRect();
            if (pointerX < r.left)
                editor.MoveCursor(editor.PreviousCharacter(editor.Cursor()), true);
            else if (pointerX > r.right)
                editor.MoveCursor(editor.NextCharacter(editor.Cursor()), true);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (selecting) {
            selecting = false;
            KillTimer(hwnd, dragTimer);
            if (message == WM_LBUTTONUP && GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CONTEXTMENU:
        ContextMenu(short(LOWORD(lParam)), short(HIWORD(lParam)));
        return 0;

    // The edit control's messages, for other programs and screen readers.
    case WM_GETTEXTLENGTH:
        return editor.Length();
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        const std::size_t count = std::min(std::size_t(editor.Length()), std::size_t(wParam) - 1);
        auto *into = reinterpret_cast<wchar_t *>(lParam);
        std::memcpy(into, editor.Units().data(), count * sizeof(wchar_t));
        into[count] = 0;
        return LRESULT(count);
    }
    case WM_SETTEXT: {
        const auto *text = reinterpret_cast<const wchar_t *>(lParam);
        editor.SetText(String(OneLine(text ? View(text, std::wcslen(text)) : std::u16string_view())));
        editor.MoveCursor(0);
        hscroll = 0;
        return TRUE;
    }
    case EM_GETSEL: {
        const DWORD start = DWORD(editor.SelectionStart()), end = DWORD(editor.SelectionEnd());
        if (wParam)
            *reinterpret_cast<DWORD *>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD *>(lParam) = end;
        return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
        const int start = int(wParam), end = int(lParam);
        if (start < 0)
            editor.MoveCursor(editor.Cursor());
        else
            editor.Select(start, end < 0 ? editor.Length() : end);
        return 0;
    }
    case EM_REPLACESEL: {
        const auto *text = reinterpret_cast<const wchar_t *>(lParam);
        editor.Insert(text ? View(text, std::wcslen(text)) : std::u16string_view());
        return 0;
    }
    case EM_CANUNDO:
        return editor.CanUndo();
    case EM_UNDO:
    case WM_UNDO:
        return editor.Undo() || editor.Redo();
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        editor.DeleteSelection();
        return 0;
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
        return 0x7FFFFFFE;
    case EM_GETLINECOUNT:
        return 1;
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
        return 0;
    case EM_LINELENGTH:
        return editor.Length();
    case EM_GETFIRSTVISIBLELINE:
        return PositionAt(TextRect().left);
    case EM_POSFROMCHAR: {
        EnsureView();
        const RECT r = TextRect();
        return MAKELRESULT(WORD(r.left + XOf(int(wParam)) - hscroll), WORD(r.top));
    }
    case EM_CHARFROMPOS:
        // As the edit control: the index in a word, whatever the length.
        return MAKELRESULT(WORD(PositionAt(short(LOWORD(lParam)))), 0);
    case EM_SCROLLCARET:
        PlaceCaret();
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT *>(lParam) = TextRect();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace vcl::win32
