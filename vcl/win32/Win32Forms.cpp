#include "Win32Forms.h"

#include "Win32Density.h"
#include "Win32WidgetSet.h"

#include "vcl/Cache.h"
#include "vcl/Image.h"
#include "vcl/Program.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vcl::win32 {

namespace {

// The AND mask of an icon: a bit a pixel, rows of whole 16-bit words, set
// where the picture is transparent. Drawing that ignores the alpha channel
// (monochrome, the window manager's own conversions) uses it.
std::vector<BYTE> TransparencyMask(const TImage &image)
{
    const int stride = (image.Width + 15) / 16 * 2;
    std::vector<BYTE> mask(std::size_t(stride) * std::size_t(image.Height), 0);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if ((image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)] >> 24) < 0x80)
                mask[std::size_t(y) * std::size_t(stride) + std::size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    return mask;
}

HICON MakeIcon(const String &name)
{
    const TEmbeddedFile *file = FindEmbeddedFile(name.ToUtf8());
    TImage image;
    if (!file || !DecodeFarbfeld(file->Bytes(), image))
        return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.Width;
    header.bV5Height = -image.Height; // top row first
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HICON icon = nullptr;
    if (color && bits) {
        // 0xAARRGGBB is how a 32-bit DIB holds its pixels.
        std::copy(image.Pixels.begin(), image.Pixels.end(), static_cast<std::uint32_t *>(bits));
        const std::vector<BYTE> maskBits = TransparencyMask(image);
        HBITMAP mask = CreateBitmap(image.Width, image.Height, 1, 1, maskBits.data());
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmColor = color;
        info.hbmMask = mask;
        icon = CreateIconIndirect(&info);
        DeleteObject(mask);
    }
    if (color)
        DeleteObject(color);
    return icon;
}

// The embedded picture as an icon, made once.
HICON EmbeddedIcon(const String &name)
{
    static std::map<String, HICON> icons;
    return FindOrInsert(icons, name, [&] { return MakeIcon(name); });
}

} // namespace

bool ContainerMessage(TWin32Window &self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND:
        // From a control; menus and accelerators (no window) are not used.
        if (TWin32Window *child = TWin32Window::Of(reinterpret_cast<HWND>(lParam)))
            child->Command(HIWORD(wParam));
        result = 0;
        return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (TWin32Window *child = TWin32Window::Of(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = child->ControlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (TWin32Window *child = TWin32Window::Of(item->hwndItem)) {
            child->DrawItem(*item);
            result = TRUE;
            return true;
        }
        return false;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(self.Hwnd(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, BrushOf(self.Background()));
        result = 1;
        return true;
    }
    case WM_NEXTDLGCTL: {
        // A multi-line edit asks its dialog to move on when Tab is pressed
        // in it; the window's Tab order decides where.
        if (lParam)
            SetFocus(reinterpret_cast<HWND>(wParam));
        else if (TWin32Form *form = TWin32Form::Of(self.Hwnd()))
            form->MoveFocus(wParam != 0);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

// ------------------------------------------------------------ TWin32Form

TWin32Form::TWin32Form(TForm &form) : TWin32Handle(form), form(form)
{
    // A caption bar always, and a sizeable border; without the system menu
    // the window system offers no caption buttons at all.
    style = WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
    const TBorderIcons &icons = form.BorderIcons();
    if (icons.count(biSystemMenu)) {
        style |= WS_SYSMENU;
        if (icons.count(biMinimize))
            style |= WS_MINIMIZEBOX;
        if (icons.count(biMaximize))
            style |= WS_MAXIMIZEBOX;
    }
    if (!form.GetEnabled())
        style |= WS_DISABLED;
    exStyle = WS_EX_CONTROLPARENT;
    if (form.FormStyle() == fsStayOnTop)
        exStyle |= WS_EX_TOPMOST;
    const TRect b = form.ScreenBounds();
    asked = {b.Width, b.Height};
    const SIZE outer = OuterSize(b.Width, b.Height);
    // Owned by the program's window, whose taskbar button stands for all.
    Create(exStyle, ClassName(TWindowClass::Form), form.GetCaption(), style, {b.Left, b.Top, int(outer.cx), int(outer.cy)},
           Win32WidgetSet().ApplicationWindow(), 0);
    // Its first limits were asked before this object could answer: the
    // system held a window larger than the screen to the screen's size.
    RECT made;
    GetWindowRect(hwnd, &made);
    if (made.right - made.left != outer.cx || made.bottom - made.top != outer.cy)
        SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    color = ToColorRef(form.GetColor());
    textColor = ToColorRef(form.Font().Color);
    // Without an icon of its own a form shows its class's, the program's.
    if (HICON icon = form.Icon().IsEmpty() ? nullptr : EmbeddedIcon(form.Icon())) {
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

SIZE TWin32Form::OuterSize(int clientWidth, int clientHeight) const
{
    RECT r{0, 0, clientWidth, clientHeight};
    // The frame the system draws: for the window's monitor once it is made
    // (it follows the window to a monitor of another density before telling
    // it), for the density it is laid out for before.
    AdjustForDensity(r, style, exStyle, hwnd ? DensityOf(hwnd) : form.Scale().ScreenPixelsPerInch);
    return {r.right - r.left, r.bottom - r.top};
}

void TWin32Form::SetBounds(const TRect &bounds)
{
    // A window's bounds are its place on the screen, used when it is first
    // shown, and its client size, in the screen's pixels.
    asked = {bounds.Width, bounds.Height};
    const SIZE outer = OuterSize(bounds.Width, bounds.Height);
    SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Form::SetCaption(const String &caption)
{
    SetWindowTextW(hwnd, Wide(caption));
}

void TWin32Form::PlaceOnFirstShow()
{
    if (placed)
        return;
    placed = true;
    RECT outer;
    GetWindowRect(hwnd, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    TRect frame{form.GetLeft(), form.GetTop(), width, height};
    if (form.Position() == poScreenCenter) {
        // The whole window, frame included, in the middle of the screen.
        frame.Left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        frame.Top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    frame = KeepInWorkArea(frame, Win32WidgetSet().WorkArea());
    SetWindowPos(hwnd, nullptr, frame.Left, frame.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Form::ShowWindow()
{
    Win32WidgetSet().ShowApplicationWindow();
    PlaceOnFirstShow();
    ::ShowWindow(hwnd, SW_SHOW);
    Win32WidgetSet().OfferFocus(hwnd);
}

void TWin32Form::HideWindow()
{
    ::ShowWindow(hwnd, SW_HIDE);
}

void TWin32Form::Activate()
{
    SetForegroundWindow(hwnd);
    Win32WidgetSet().OfferFocus(hwnd);
}

void TWin32Form::Close()
{
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
}

void TWin32Form::SetTabOrder(const std::vector<TWSControl *> &controls)
{
    // Kept here rather than in the Z order, which the window system's own
    // Tab handling follows: that order is also which control stands above
    // another where they overlap.
    tabOrder.clear();
    for (TWSControl *control : controls)
        if (auto *window = dynamic_cast<TWin32Window *>(control))
            tabOrder.push_back(window->Hwnd());
}

TWin32Form *TWin32Form::Of(HWND hwnd)
{
    return dynamic_cast<TWin32Form *>(TWin32Window::Of(GetAncestor(hwnd, GA_ROOT)));
}

HWND TWin32Form::NextTab(HWND from, bool backwards) const
{
    const int count = int(tabOrder.size());
    if (!count)
        return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (tabOrder[std::size_t(i)] == from || IsChild(tabOrder[std::size_t(i)], from))
            at = i;
    for (int step = 1; step <= count; ++step) {
        int i = at < 0 ? (backwards ? count - step : step - 1) : at + (backwards ? -step : step);
        i = ((i % count) + count) % count;
        HWND candidate = tabOrder[std::size_t(i)];
        // Visible and enabled, its panels too.
        bool usable = IsWindowVisible(candidate);
        for (HWND h = candidate; usable && h && h != hwnd; h = GetParent(h))
            usable = IsWindowEnabled(h) != FALSE;
        if (usable)
            return candidate;
    }
    return nullptr;
}

void TWin32Form::MoveFocus(bool backwards)
{
    HWND next = NextTab(GetFocus(), backwards);
    if (!next)
        return;
    ::SetFocus(next);
    // As in dialogs, a field reached with Tab has its text selected.
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
}

void TWin32Form::FocusFirst()
{
    if (lastFocus && IsWindow(lastFocus) && IsChild(hwnd, lastFocus) && IsWindowVisible(lastFocus) &&
        IsWindowEnabled(lastFocus)) {
        ::SetFocus(lastFocus);
        return;
    }
    if (HWND first = NextTab(nullptr, false))
        ::SetFocus(first);
    else
        ::SetFocus(hwnd);
}

LRESULT TWin32Form::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ContainerMessage(*this, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CLOSE:
        // The window system's close, or Close: the form decides.
        if (form.CloseQuery())
            ::ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_GETMINMAXINFO: {
        // The limits are the client's; this window's own frame goes round them.
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        const SIZE frame = OuterSize(0, 0);
        // Without limits of its own a window is held to the screen's size,
        // which would squeeze one designed larger; it keeps its size.
        const SIZE designed = OuterSize(asked.Width, asked.Height);
        info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, designed.cx);
        info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, designed.cy);
        const TSize max = form.Scale().ToScreen(form.MaxClientSize());
        if (max.Width)
            info->ptMaxTrackSize.x = max.Width + frame.cx;
        if (max.Height)
            info->ptMaxTrackSize.y = max.Height + frame.cy;
        // Larger than the part of the screen windows may use, it is no
        // smaller either: a window manager that takes in a sizeable window
        // shrinks it to fit (openbox does, under Wine).
        const TRect work = Win32WidgetSet().WorkArea();
        if (designed.cx > work.Width)
            info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, designed.cx);
        if (designed.cy > work.Height)
            info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, designed.cy);
        return 0;
    }
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            form.ClientResized({LOWORD(lParam), HIWORD(lParam)});
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another density (the manifest makes the
        // program aware of each monitor's): laid out again as loading would,
        // where the window system suggests.
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        form.DensityChanged(HIWORD(wParam));
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back where it was, as
        // in the platform's dialogs.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                lastFocus = focus;
        } else {
            Win32WidgetSet().Activated(hwnd);
            if (!HIWORD(wParam))
                FocusFirst();
        }
        return 0;
    case WM_SYSCOMMAND:
        // An owned window minimised alone would leave a stray title bar:
        // the program goes down to its button as a whole.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Win32WidgetSet().MinimizeApplication();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace vcl::win32
