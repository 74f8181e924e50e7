#include "Win32MessageBox.h"

#include "Win32Controls.h"
#include "Win32Density.h"
#include "Win32Handles.h"
#include "Win32Text.h"
#include "Win32WidgetSet.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <utility>
#include <vector>

namespace vcl::win32 {

namespace {

constexpr int iconId = 20;

LPCWSTR SystemIcon(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Warning:
        return IDI_WARNING;
    case TMessageIcon::Information:
        return IDI_INFORMATION;
    case TMessageIcon::Error:
        return IDI_ERROR;
    case TMessageIcon::None:
        break;
    }
    return nullptr;
}

// The text, broken once; only the lines in view are drawn, so a megabyte
// costs no more to show than a sentence. Scrolls when the dialog says so.
class MessageText : public TWin32Window {
public:
    // The lines as the dialog measured them: a message may hold whole
    // answers, broken and copied once.
    MessageText(HWND dialog, TGdiLines broken, HFONT font, const TRect &bounds, bool scrolls)
        : lines(std::move(broken)), font(font)
    {
        // The text is kept here and given on WM_GETTEXT, as the system's
        // message boxes give theirs; the window system holds no megabytes.
        Create(0, ClassName(TWindowClass::MessageText), {}, WS_CHILD | WS_VISIBLE | (scrolls ? WS_VSCROLL : 0), bounds, dialog,
               MessageTextId);
        if (scrolls) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMax = lines.LineHeight() * lines.Count() - 1;
            info.nPage = UINT(bounds.Height);
            SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
        }
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            Paint(dc, paint.rcPaint);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client;
            GetClientRect(hwnd, &client);
            Paint(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_VSCROLL:
            ScrollTo(LOWORD(wParam));
            return 0;
        case WM_GETTEXTLENGTH:
            return lines.Text().Length();
        case WM_GETTEXT: {
            // wParam is the buffer's size in characters, any size at all.
            if (wParam == 0)
                return 0;
            const String &text = lines.Text();
            const std::size_t count = std::min(std::size_t(text.Length()), std::size_t(wParam) - 1);
            auto *into = reinterpret_cast<wchar_t *>(lParam);
            std::copy_n(Wide(text), count, into);
            into[count] = L'\0';
            return LRESULT(count);
        }
        case WM_SETTEXT:
            return FALSE;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font);
        case WM_MOUSEWHEEL: {
            // Fine wheels and touchpads send a fraction of a notch at a
            // time: added up until they make a line.
            UINT perNotch = 3;
            SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
            if (perNotch == WHEEL_PAGESCROLL)
                perNotch = UINT(std::max(1, int(ClientHeight()) / lines.LineHeight() - 1));
            if (!perNotch)
                return 0;
            wheel += GET_WHEEL_DELTA_WPARAM(wParam) * int(perNotch);
            for (; wheel >= WHEEL_DELTA; wheel -= WHEEL_DELTA)
                ScrollTo(SB_LINEUP);
            for (; wheel <= -WHEEL_DELTA; wheel += WHEEL_DELTA)
                ScrollTo(SB_LINEDOWN);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

private:
    void Paint(HDC dc, const RECT &area)
    {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        lines.Draw(dc, 0, -top, area);
        SelectObject(dc, old);
    }

    void ScrollTo(WORD request)
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        if (!GetScrollInfo(hwnd, SB_VERT, &info))
            return;
        const int line = lines.LineHeight();
        const int position = ScrollPosition(info, request, line, std::max<int>(line, int(info.nPage) - line));
        if (position == top)
            return;
        info.fMask = SIF_POS;
        info.nPos = position;
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
        top = position;
        InvalidateRect(hwnd, nullptr, FALSE);
    }

    int ClientHeight() const
    {
        RECT client{};
        GetClientRect(hwnd, &client);
        return client.bottom;
    }

    TGdiLines lines;
    HFONT font;
    int top = 0;
    // The wheel's turn not yet scrolled, in WHEEL_DELTA per line.
    int wheel = 0;
};

class MessageWindow : public TWin32Window {
public:
    explicit MessageWindow(const TMessageBox &box) : box(box) {}

    void Build()
    {
        TWin32WidgetSet &ws = Win32WidgetSet();
        TMessageMetrics metrics;
        metrics.Screen = ws.ScreenRect();
        // Built for the monitor it shows on, in the middle of the screen.
        metrics.PixelsPerInch = DensityAt({metrics.Screen.Left + metrics.Screen.Width / 2,
                                           metrics.Screen.Top + metrics.Screen.Height / 2});
        metrics.WorkArea = ws.WorkArea();
        metrics.CaptionWidth = CaptionWidth();
        metrics.ScrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);

        TFont messageFont = MessageFont();
        messageFont.Height = TScale::OfDensity(metrics.PixelsPerInch).FontHeight(messageFont.Height);
        HFONT font = FontOf(messageFont);
        const int wrap = MessageWrapWidth(metrics.PixelsPerInch, metrics.Screen);
        TGdiLines measured(box.Text, font, wrap);
        metrics.Text = {measured.Width(), measured.LineHeight() * measured.Count()};
        const TMessageLayout layout = LayOutMessageBox(box, metrics);

        // A dialog frame with a caption and a close box, and nothing else.
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
        RECT outer{0, 0, layout.Client.Width, layout.Client.Height};
        AdjustForDensity(outer, style, exStyle, metrics.PixelsPerInch);
        const int width = outer.right - outer.left, height = outer.bottom - outer.top;
        // The whole window in the middle of the screen, and on it.
        const TRect &screen = metrics.Screen;
        const TRect frame = KeepInWorkArea(
            {screen.Left + (screen.Width - width) / 2, screen.Top + (screen.Height - height) / 2, width, height},
            metrics.WorkArea);
        // Over the active window, else the program's own: either way it has
        // no taskbar button of its own.
        HWND owner = GetActiveWindow();
        Create(exStyle, ClassName(TWindowClass::MessageBox), box.Caption, style, frame,
               owner ? owner : ws.ApplicationWindow(), 0);
        SendMessageW(hwnd, WM_SETFONT, WPARAM(font), FALSE);

        if (LPCWSTR which = SystemIcon(box.Icon)) {
            const TRect &r = layout.Icon;
            HWND icon = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, r.Left, r.Top, r.Width,
                                        r.Height, hwnd, reinterpret_cast<HMENU>(INT_PTR(iconId)),
                                        GetModuleHandleW(nullptr), nullptr);
            SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, which)), 0);
        }
        text = std::make_unique<MessageText>(hwnd, std::move(measured), font, layout.Text, layout.Scrolls);
        const TRect &b = layout.Button;
        ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, b.Left, b.Top,
                             b.Width, b.Height, hwnd, reinterpret_cast<HMENU>(INT_PTR(IDOK)), GetModuleHandleW(nullptr),
                             nullptr);
        SendMessageW(ok, WM_SETFONT, WPARAM(font), FALSE);
    }

    ~MessageWindow() override
    {
        // Its children go with it; the text's object first, while its window
        // still exists.
        text.reset();
    }

    bool done = false;
    HWND ok = nullptr;

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                done = true;
            return 0;
        case WM_CLOSE:
            done = true;
            return 0;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_MOUSEWHEEL:
            if (text)
                return SendMessageW(text->Hwnd(), message, wParam, lParam);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                Win32WidgetSet().Activated(hwnd);
                if (ok)
                    SetFocus(ok);
            }
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    // Keys for the dialog, before the window system's dialog handling.
    bool Filter(MSG &message)
    {
        if (message.hwnd != hwnd && !IsChild(hwnd, message.hwnd))
            return false;
        if (message.message == WM_KEYDOWN) {
            if (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) {
                done = true;
                return true;
            }
            if (message.wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
                Copy();
                return true;
            }
        }
        return IsDialogMessageW(hwnd, &message) != FALSE;
    }

private:
    int CaptionWidth() const
    {
        NONCLIENTMETRICSW nonClient{};
        nonClient.cbSize = sizeof nonClient;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof nonClient, &nonClient, 0))
            return 0;
        HFONT font = CreateFontIndirectW(&nonClient.lfCaptionFont);
        int width = 0;
        {
            TMeasuringDC dc(font);
            SIZE size{};
            GetTextExtentPoint32W(dc.Handle(), Wide(box.Caption), box.Caption.Length(), &size);
            width = size.cx;
        }
        DeleteObject(font);
        return width;
    }

    void Copy() const { SetClipboardText(hwnd, CopiedText(box)); }

    // The caller's, which outlives the dialog: not copied again.
    const TMessageBox &box;
    std::unique_ptr<MessageText> text;
};

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM windows)
{
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        reinterpret_cast<std::vector<HWND> *>(windows)->push_back(hwnd);
    return TRUE;
}

} // namespace

void ShowWin32MessageBox(const TMessageBox &box)
{
    RegisterClasses();
    MessageWindow dialog(box);
    dialog.Build();

    // Modal: every other window of the program takes no input meanwhile.
    std::vector<HWND> others;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&others));
    std::erase(others, dialog.Hwnd());
    // Turned back on afterwards: those the box turned off, unless the
    // program turned one off meanwhile itself.
    struct Enable {
        const std::vector<HWND> &windows;
        void operator()() const
        {
            for (HWND hwnd : windows)
                Win32WidgetSet().ReleaseFromDialog(hwnd);
        }
        ~Enable() { (*this)(); }
    } enableAgain{others};
    for (HWND hwnd : others)
        Win32WidgetSet().HoldForDialog(hwnd);

    Win32WidgetSet().ShowApplicationWindow();
    ShowWindow(dialog.Hwnd(), SW_SHOW);
    SetForegroundWindow(dialog.Hwnd());
    SetFocus(dialog.ok);
    Win32WidgetSet().OfferFocus(dialog.Hwnd());
    Win32WidgetSet().RunLoop(dialog.done, [&](MSG &message) { return dialog.Filter(message); });
    // The windows come back before the dialog goes, so that the one it
    // was shown over is active again.
    enableAgain();
    others.clear();
    ShowWindow(dialog.Hwnd(), SW_HIDE);
}

} // namespace vcl::win32
