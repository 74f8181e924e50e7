#include "Win32Controls.h"

#include "Win32WidgetSet.h"

#include "vcl/Cache.h"
#include "vcl/FontFace.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <type_traits>

namespace vcl::win32 {

TWin32Window::~TWin32Window()
{
    if (hwnd) {
        // Nothing may reach this object while it is half gone.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}

TWin32Window *TWin32Window::Of(HWND hwnd)
{
    return hwnd ? reinterpret_cast<TWin32Window *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

void TWin32Window::Create(DWORD exStyle, const wchar_t *className, const String &text, DWORD style,
                          const TRect &bounds, HWND parent, int id)
{
    hwnd = CreateWindowExW(exStyle, className, Wide(text), style, bounds.Left, bounds.Top, bounds.Width,
                           bounds.Height, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr),
                           this);
    if (!hwnd)
        throw Exception("the window system refused a window (error " + IntToStr(long(GetLastError())) + ")");
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TWin32Window::SetLabelName(const String &name)
{
    const String before = AccessibleName();
    labelName = name;
    if (hwnd && AccessibleName() != before)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT TWin32Window::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TWin32Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TWin32Window *self = Of(hwnd);
    if (!self && message == WM_NCCREATE) {
        self = static_cast<TWin32Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        if (self) {
            self->hwnd = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // An exception must not unwind through the window system's own frames.
    try {
        return self->Message(message, wParam, lParam);
    } catch (...) {
        Win32WidgetSet().Defer(std::current_exception());
        return 0;
    }
}

COLORREF ToColorRef(TColor color)
{
    switch (color) {
    case clBtnFace:
        return GetSysColor(COLOR_BTNFACE);
    case clWindow:
        return GetSysColor(COLOR_WINDOW);
    case clWindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    default:
        // Plain colours are 0x00BBGGRR, as COLORREF is.
        return COLORREF(color) & 0xFFFFFF;
    }
}

HBRUSH BrushOf(COLORREF color)
{
    static std::map<COLORREF, HBRUSH> brushes;
    return FindOrInsert(brushes, color, [color] { return CreateSolidBrush(color); });
}

namespace {

HFONT MakeFont(const String &face, const TFont &font)
{
    LOGFONTW wanted{};
    // Negative: the em height, which is what the layouts give.
    wanted.lfHeight = -font.Height;
    wanted.lfWeight = font.Bold() ? FW_BOLD : FW_NORMAL;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfOutPrecision = OUT_DEFAULT_PRECIS;
    wanted.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    wanted.lfQuality = DEFAULT_QUALITY;
    wanted.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const int length = std::min(face.Length(), LF_FACESIZE - 1);
    std::copy_n(Wide(face), length, wanted.lfFaceName);
    HFONT made = CreateFontIndirectW(&wanted);
    return made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Whether `font` draws its letters as tall as asked: a raster face, pictures
// of letters at a few sizes (MS Sans Serif), does only at those, and keeps
// its own look there. A size a pixel off will not do: its letters are not
// as wide for their height as at the design size (Wine's at 16 pixels are
// a twentieth narrower than at 11), while the window grows with their
// height, so that the credits would wrap at other words.
bool DrawnAtHeight(HFONT font, int height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics) != 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    const bool raster = !(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
    return !measured || !raster || metrics.tmHeight - metrics.tmInternalLeading == height;
}

struct TDrawnFont {
    HFONT Font;
    String Face;
};

const TDrawnFont &DrawnFont(const TFont &font)
{
    const String face = FontFace(font.Name);
    const auto key = std::make_tuple(face, font.Height, font.Bold());
    static std::map<std::remove_const_t<decltype(key)>, TDrawnFont> fonts;
    return FindOrInsert(fonts, key, [&] {
        HFONT made = MakeFont(face, font);
        // Text grows with the window at any density: where the face has no
        // letters of the height asked, the program's stand-in for it does,
        // else the system's scalable dialog face, drawn like MS Sans Serif.
        if (DrawnAtHeight(made, font.Height))
            return TDrawnFont{made, face};
        DeleteObject(made);
        String standIn = StandInFace(font.Name);
        if (standIn.IsEmpty())
            standIn = "MS Shell Dlg";
        return TDrawnFont{MakeFont(standIn, font), standIn};
    });
}

} // namespace

HFONT FontOf(const TFont &font)
{
    return DrawnFont(font).Font;
}

String FaceOf(const TFont &font)
{
    return DrawnFont(font).Face;
}

namespace {
HICON programIcon = nullptr;
} // namespace

HICON ProgramIcon()
{
    if (!programIcon)
        programIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    return programIcon;
}

int ScrollPosition(const SCROLLINFO &info, WORD request, int line, int page)
{
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        break;
    }
    return std::clamp(position, info.nMin, std::max(info.nMin, info.nMax - int(info.nPage) + 1));
}

void RaiseOverOverlapped(HWND child)
{
    RECT own{};
    GetWindowRect(child, &own);
    for (HWND sibling = GetWindow(child, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling == child)
            return;
        RECT other{}, both{};
        GetWindowRect(sibling, &other);
        if (IntersectRect(&both, &own, &other)) {
            HWND above = GetWindow(sibling, GW_HWNDPREV);
            SetWindowPos(child, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    }
}

bool HeldByDialog(HWND hwnd)
{
    return Win32WidgetSet().HeldByDialog(hwnd);
}

int NextControlId()
{
    static int next = 100;
    if (next >= 0xF000)
        next = 100;
    return next++;
}

} // namespace vcl::win32
