// The driver for the Win32 backend: input goes in through SendInput, as the
// keyboard and mouse give it, so the window system routes it (a disabled
// window gets none); what shows is read from the windows themselves.
#include "../Driver.h"

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/win32/Win32Handles.h"
#include "vcl/win32/Win32Text.h"

#include <chrono>
#include <cstring>
#include <cwchar>
#include <cstdio>

using namespace vcl;
using vcl::win32::ExistingWindowOf;
using vcl::win32::FromWide;
using vcl::win32::IsClass;
using vcl::win32::WindowOf;
using vcl::win32::WindowText;

namespace driver {

namespace {

TRect ToRect(const RECT &r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

TRect ScreenRectOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return ToRect(r);
}

// Handles what is waiting, input included, so that what was sent has been
// acted on when a driver call returns.
void Settle()
{
    for (int round = 0; round < 3; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(int(message.wParam));
                return;
            }
            vcl::win32::HandleMessage(message);
        }
        if (round < 2)
            Sleep(1);
    }
}

void Send(std::initializer_list<INPUT> inputs)
{
    std::vector<INPUT> list(inputs);
    SendInput(UINT(list.size()), list.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD vk, bool up, bool extended = false)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

void Tap(WORD vk, bool extended = false)
{
    Send({KeyInput(vk, false, extended), KeyInput(vk, true, extended)});
}

void Chord(WORD modifier, WORD vk)
{
    Send({KeyInput(modifier, false), KeyInput(vk, false), KeyInput(vk, true), KeyInput(modifier, true)});
}

// The keyboard goes to the window that has the focus; the window system
// refuses it to a window that is disabled or inside a disabled one.
void FocusForKeys(HWND hwnd)
{
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (IsWindowEnabled(root) && GetForegroundWindow() != root)
        SetForegroundWindow(root);
    SetFocus(hwnd);
}

// `menu`: the click opens a context menu, whose own loop would wait for the
// user; the user closes it with Escape.
void ClickAtPoint(int x, int y, driver::Button button = driver::Button::Left, bool twice = false, bool menu = false)
{
    // The move goes with the button presses, in the same stream of input.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{}, down{}, up{};
    move.type = down.type = up.type = INPUT_MOUSE;
    move.mi.dx = LONG((x * 65536LL + width / 2) / width);
    move.mi.dy = LONG((y * 65536LL + height / 2) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    down.mi.dwFlags = button == driver::Button::Left    ? MOUSEEVENTF_LEFTDOWN
                      : button == driver::Button::Right ? MOUSEEVENTF_RIGHTDOWN
                                                        : MOUSEEVENTF_MIDDLEDOWN;
    up.mi.dwFlags = button == driver::Button::Left    ? MOUSEEVENTF_LEFTUP
                    : button == driver::Button::Right ? MOUSEEVENTF_RIGHTUP
                                                      : MOUSEEVENTF_MIDDLEUP;
    std::vector<INPUT> inputs{move, down, up};
    if (menu)
        inputs.insert(inputs.end(), {KeyInput(VK_ESCAPE, false), KeyInput(VK_ESCAPE, true)});
    if (twice) {
        inputs.insert(inputs.end(), {down, up});
        if (menu)
            inputs.insert(inputs.end(), {KeyInput(VK_ESCAPE, false), KeyInput(VK_ESCAPE, true)});
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(const TRect &r)
{
    ClickAtPoint(r.Left + r.Width / 2, r.Top + r.Height / 2);
}

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM found)
{
    if (vcl::win32::IsMessageBox(hwnd) && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND *>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The message box that shows, or null.
HWND ActiveDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

String IconNameOf(HWND dialog)
{
    struct Known {
        LPCWSTR id;
        const char *name;
    };
    const Known known[] = {{IDI_WARNING, "Warning"},
                           {IDI_INFORMATION, "Information"},
                           {IDI_ERROR, "Error"}};
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsClass(child, L"Static") || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            continue;
        const auto shown = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        for (const Known &k : known)
            if (shown && shown == LoadIconW(nullptr, k.id))
                return k.name;
        return "unknown";
    }
    return {};
}

HWND ButtonCalled(HWND dialog, const String &caption)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsClass(child, L"Button") && WindowText(child) == caption)
            return child;
    return nullptr;
}

constexpr wchar_t handledMark[] = L"VeroluneTestHandled";

} // namespace

struct DialogAnswerer::Impl {
    DialogAnswerer *owner;
    std::function<Dismiss(int)> how;
    UINT_PTR timer = 0;

    static inline Impl *current = nullptr;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (current)
            current->Poll();
    }

    void Poll()
    {
        HWND dialog = ActiveDialog();
        if (!dialog)
            return;
        if (GetPropW(dialog, handledMark)) {
            // Under Wine a click can be lost while a window manager is
            // still taking a new window in; a person would click again.
            if (dialog == dismissed && lastWay != driver::Dismiss::Leave && GetTickCount() - dismissedAt > 1000) {
                std::fprintf(stderr, "driver: \"%s\" still shows a second after it was dismissed; once more\n",
                             WindowText(dialog).ToUtf8().c_str());
                dismissedAt = GetTickCount();
                Dismiss(dialog, lastWay);
            }
            return;
        }
        // As a person would: once it has been on the screen, drawn, a
        // moment.
        HWND ok = ButtonCalled(dialog, "OK");
        if (GetUpdateRect(dialog, nullptr, FALSE) || (ok && GetUpdateRect(ok, nullptr, FALSE)))
            return;
        if (dialog != seenFirst) {
            seenFirst = dialog;
            seenAt = GetTickCount();
        }
        if (GetTickCount() - seenAt < 100)
            return;
        SetPropW(dialog, handledMark, HANDLE(1));
        SeenDialog entry;
        entry.caption = WindowText(dialog);
        HWND text = GetDlgItem(dialog, vcl::win32::MessageTextId);
        entry.text = WindowText(text);
        entry.icon = IconNameOf(dialog);
        entry.frame = ScreenRectOf(dialog);
        entry.scrolls = (GetWindowLongW(text, GWL_STYLE) & WS_VSCROLL) != 0;
        if (ok)
            entry.okButton = ScreenRectOf(ok);
        {
            RECT client{};
            GetClientRect(text, &client);
            const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
            const vcl::win32::TGdiLines lines(entry.text, font, int(client.right));
            for (int i = 0; i < lines.Count(); ++i)
                entry.lines.push_back(lines.Line(i));
        }
        if (owner->onShown)
            owner->onShown(entry);
        const driver::Dismiss way = how(int(owner->seen.size()));
        owner->seen.push_back(entry);
        dismissed = dialog;
        dismissedAt = GetTickCount();
        lastWay = way;
        Dismiss(dialog, way);
    }

    HWND seenFirst = nullptr;
    DWORD seenAt = 0;
    HWND dismissed = nullptr;
    DWORD dismissedAt = 0;
    driver::Dismiss lastWay = driver::Dismiss::Ok;

    void Dismiss(HWND dialog, driver::Dismiss way)
    {
        HWND ok = ButtonCalled(dialog, "OK");
        switch (way) {
        case driver::Dismiss::Ok:
            if (ok)
                ClickAt(ScreenRectOf(ok));
            break;
        case driver::Dismiss::Enter:
            FocusForKeys(ok ? ok : dialog);
            Tap(VK_RETURN);
            break;
        case driver::Dismiss::Escape:
            FocusForKeys(ok ? ok : dialog);
            Tap(VK_ESCAPE);
            break;
        case driver::Dismiss::CloseBox:
            // What the close box and Alt+F4 send.
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case driver::Dismiss::Leave:
            break;
        }
    }
};

DialogAnswerer::DialogAnswerer(std::function<Dismiss(int)> how) : impl(std::make_unique<Impl>())
{
    impl->owner = this;
    impl->how = std::move(how);
    Impl::current = impl.get();
    // A thread timer: it ticks inside whichever loop runs, the dialog's too.
    impl->timer = SetTimer(nullptr, 0, 2, Impl::Tick);
}

DialogAnswerer::~DialogAnswerer()
{
    KillTimer(nullptr, impl->timer);
    if (Impl::current == impl.get())
        Impl::current = nullptr;
}

void Click(TControl *control)
{
    HWND hwnd = WindowOf(control);
    ClickAt(ScreenRectOf(hwnd));
    Settle();
}

namespace {

void Press(Key key)
{
    switch (key) {
    case Key::Return: return Tap(VK_RETURN);
    case Key::KeypadEnter: return Tap(VK_RETURN, true);
    case Key::Escape: return Tap(VK_ESCAPE);
    case Key::Space: return Tap(VK_SPACE);
    case Key::Tab: return Tap(VK_TAB);
    case Key::ShiftTab: return Chord(VK_SHIFT, VK_TAB);
    case Key::Backspace: return Tap(VK_BACK);
    case Key::Delete: return Tap(VK_DELETE, true);
    case Key::Left: return Tap(VK_LEFT, true);
    case Key::Right: return Tap(VK_RIGHT, true);
    case Key::Home: return Tap(VK_HOME, true);
    case Key::ShiftEnd: return Chord(VK_SHIFT, VK_END);
    case Key::End: return Tap(VK_END, true);
    case Key::Up: return Tap(VK_UP, true);
    case Key::Down: return Tap(VK_DOWN, true);
    case Key::CtrlLeft:
        return Send({KeyInput(VK_CONTROL, false), KeyInput(VK_LEFT, false, true), KeyInput(VK_LEFT, true, true),
                     KeyInput(VK_CONTROL, true)});
    case Key::CtrlRight:
        return Send({KeyInput(VK_CONTROL, false), KeyInput(VK_RIGHT, false, true), KeyInput(VK_RIGHT, true, true),
                     KeyInput(VK_CONTROL, true)});
    case Key::CtrlShiftLeft:
        return Send({KeyInput(VK_CONTROL, false), KeyInput(VK_SHIFT, false), KeyInput(VK_LEFT, false, true),
                     KeyInput(VK_LEFT, true, true), KeyInput(VK_SHIFT, true), KeyInput(VK_CONTROL, true)});
    case Key::CtrlA: return Chord(VK_CONTROL, 'A');
    case Key::CtrlC: return Chord(VK_CONTROL, 'C');
    case Key::CtrlV: return Chord(VK_CONTROL, 'V');
    case Key::CtrlX: return Chord(VK_CONTROL, 'X');
    case Key::CtrlZ: return Chord(VK_CONTROL, 'Z');
    case Key::CtrlShiftZ:
        return Send({KeyInput(VK_CONTROL, false), KeyInput(VK_SHIFT, false), KeyInput('Z', false),
                     KeyInput('Z', true), KeyInput(VK_SHIFT, true), KeyInput(VK_CONTROL, true)});
    case Key::CtrlBackspace: return Chord(VK_CONTROL, VK_BACK);
    case Key::ShiftInsert: return Chord(VK_SHIFT, VK_INSERT);
    case Key::AltF4: return Chord(VK_MENU, VK_F4);
    case Key::Menu:
        // The context menu's own loop would wait for the user, who closes it.
        return Send({KeyInput(VK_APPS, false, true), KeyInput(VK_APPS, true, true), KeyInput(VK_ESCAPE, false),
                     KeyInput(VK_ESCAPE, true)});
    }
}

void TypeUnits(const String &text)
{
    // Each UTF-16 unit as the character it is, whatever the keyboard layout.
    std::vector<INPUT> inputs;
    for (char16_t unit : text.Units()) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = unit;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    Settle();
}

} // namespace

void PressKey(TControl *control, Key key)
{
    FocusForKeys(WindowOf(control));
    Press(key);
    Settle();
}

void PressKey(Key key)
{
    Press(key);
    Settle();
}

void TypeText(const String &text)
{
    TypeUnits(text);
}

void CommitText(const String &text)
{
    // What an input method sends the window with the focus once composed.
    if (HWND focus = GetFocus())
        for (char16_t unit : text.Units())
            SendMessageW(focus, WM_IME_CHAR, WPARAM(unit), 1);
    Settle();
}

void ClickAt(TControl *control, TPoint at, Button button, bool twice)
{
    HWND hwnd = WindowOf(control);
    POINT point{at.X, at.Y};
    ClientToScreen(hwnd, &point);
    // Only an edit that takes input opens a menu on a right click: a text box
    // or a field.
    const bool menu = button == Button::Right && IsClass(hwnd, L"Edit") && IsWindowEnabled(hwnd) &&
                      IsWindowEnabled(GetAncestor(hwnd, GA_ROOT));
    ClickAtPoint(point.x, point.y, button, twice, menu);
    Settle();
}

bool DialogShows()
{
    return ActiveDialog() != nullptr;
}

void TypeText(TControl *control, const String &text)
{
    FocusForKeys(WindowOf(control));
    TypeUnits(text);
}

void Paste(TControl *control, const String &text)
{
    vcl::win32::SetClipboardText(nullptr, text);
    FocusForKeys(WindowOf(control));
    Chord(VK_CONTROL, 'V');
    Settle();
}

void CopyDialog()
{
    if (HWND dialog = ActiveDialog()) {
        HWND focus = GetFocus();
        FocusForKeys(focus && IsChild(dialog, focus) ? focus : dialog);
        Chord(VK_CONTROL, 'C');
        // Taken while this dialog shows, not by the next one.
        Settle();
    }
}

vcl::TImage DialogText()
{
    vcl::TImage image;
    HWND text = ActiveDialog() ? GetDlgItem(ActiveDialog(), vcl::win32::MessageTextId) : nullptr;
    RECT client{};
    if (!text || !GetClientRect(text, &client) || client.right <= 0 || client.bottom <= 0)
        return image;
    image.Width = client.right;
    image.Height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.Width;
    info.bmiHeader.biHeight = -image.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // What the pane draws, asked of it as a printout of its client area.
    SendMessageW(text, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto *pixels = static_cast<const std::uint32_t *>(bits);
    image.Pixels.assign(pixels, pixels + std::size_t(image.Width) * std::size_t(image.Height));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return image;
}

void ScrollDialogToEnd()
{
    if (HWND dialog = ActiveDialog())
        SendMessageW(GetDlgItem(dialog, vcl::win32::MessageTextId), WM_VSCROLL, SB_BOTTOM, 0);
}

String ClipboardText()
{
    // The copy is made once the keys reach the dialog.
    Settle();
    return vcl::win32::ClipboardText(nullptr);
}

void CloseLikeWindowManager(TForm *form)
{
    PostMessageW(WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
}

void Activate(TForm *form)
{
    // A click on the window's own background, clear of its controls.
    HWND hwnd = WindowOf(form);
    POINT corner{1, 1};
    ClientToScreen(hwnd, &corner);
    ClickAt({corner.x, corner.y, 2, 2});
    Settle();
}

bool WaitFor(const std::function<bool()> &condition, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Settle();
    }
    return true;
}

void Wait(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Settle();
    }
}

bool Shows(const TControl *control)
{
    HWND hwnd = ExistingWindowOf(control);
    return hwnd && IsWindowVisible(hwnd);
}

bool Focused(const TControl *control)
{
    HWND hwnd = ExistingWindowOf(control);
    return hwnd && GetFocus() == hwnd;
}

bool Active(const TForm *form)
{
    HWND hwnd = ExistingWindowOf(form);
    return hwnd && GetActiveWindow() == hwnd;
}

String Text(const TControl *control)
{
    HWND hwnd = ExistingWindowOf(control);
    if (!hwnd)
        return {};
    // Lines as the layer joins them.
    std::u16string text = WindowText(hwnd).Units();
    for (std::size_t at; (at = text.find(u"\r\n")) != std::u16string::npos;)
        text.erase(at, 1);
    return String(std::move(text));
}

TRect Bounds(const TControl *control)
{
    HWND hwnd = ExistingWindowOf(control);
    if (!hwnd)
        return {};
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT *>(&r), 2);
    return ToRect(r);
}

TRect Frame(const TForm *form)
{
    HWND hwnd = ExistingWindowOf(form);
    return hwnd ? ScreenRectOf(hwnd) : TRect{};
}

TSize ClientSize(const TForm *form)
{
    HWND hwnd = ExistingWindowOf(form);
    RECT r{};
    if (hwnd)
        GetClientRect(hwnd, &r);
    return {r.right, r.bottom};
}

String Caption(const TForm *form)
{
    HWND hwnd = ExistingWindowOf(form);
    return hwnd ? WindowText(hwnd) : String();
}

bool StaysOnTop(const TForm *form)
{
    HWND hwnd = ExistingWindowOf(form);
    return hwnd && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

bool HasCaptionButtons(const TForm *form)
{
    // The system menu brings the close box; the others need it.
    HWND hwnd = ExistingWindowOf(form);
    return hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU);
}

std::vector<String> Lines(const TLabel *label)
{
    HWND hwnd = ExistingWindowOf(label);
    if (!hwnd)
        return {};
    RECT client{};
    GetClientRect(hwnd, &client);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const vcl::win32::TGdiLines lines(WindowText(hwnd), font, label->WordWrap() ? int(client.right) : 0);
    std::vector<String> shown;
    for (int i = 0; i < lines.Count(); ++i)
        shown.push_back(lines.Line(i));
    return shown;
}

int LineHeight(const TLabel *label)
{
    HWND hwnd = ExistingWindowOf(label);
    if (!hwnd)
        return 0;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    return vcl::win32::TGdiLines(" ", font, 0).LineHeight();
}

int TextWidth(const TLabel *label)
{
    HWND hwnd = ExistingWindowOf(label);
    if (!hwnd)
        return 0;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    return vcl::win32::TGdiLines(WindowText(hwnd), font, 0).Width();
}

int FontHeight(const TControl *control)
{
    HWND hwnd = ExistingWindowOf(control);
    LOGFONTW font{};
    if (!hwnd || !GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font))
        return 0;
    // Negative: the em height, as the layer asks for it.
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

TRect Screen()
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TRect WorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return ToRect(area);
}

struct Watch::Impl {
    HWND hwnd = nullptr;
};

Watch::Watch(const TControl *control) : impl(std::make_unique<Impl>())
{
    impl->hwnd = ExistingWindowOf(control);
}

Watch::~Watch() = default;

bool Watch::Alive() const
{
    return impl->hwnd && IsWindow(impl->hwnd);
}

} // namespace driver
