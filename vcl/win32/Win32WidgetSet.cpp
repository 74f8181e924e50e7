#include "Win32WidgetSet.h"

#include "Win32Controls.h"
#include "Win32Density.h"
#include "Win32Forms.h"
#include "Win32Handles.h"
#include "Win32MessageBox.h"
#include "Win32ScrollBox.h"
#include "Win32StdCtrls.h"
#include "Win32Text.h"
#include "Win32Timer.h"

#include "vcl/Program.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace vcl::win32 {

namespace {

constexpr UINT queuedCall = WM_APP + 1;

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

} // namespace

const wchar_t *ClassName(TWindowClass kind)
{
    // Named after the program, whose windows they are.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> made;
        for (const char *suffix : {"Form", "Box", "MessageText", "Message", "Utility", "Application"}) {
            const String name = String(Program.DisplayName) + suffix;
            made.emplace_back(Wide(name), std::size_t(name.Length()));
        }
        return made;
    }();
    return names[std::size_t(kind)].c_str();
}

bool IsMessageBox(HWND hwnd)
{
    return IsClass(hwnd, ClassName(TWindowClass::MessageBox));
}

void RegisterClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = TWin32Window::Procedure;
    window.hInstance = Instance();
    window.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Backgrounds are painted in each window's own colour.
    window.hbrBackground = nullptr;
    for (TWindowClass kind : {TWindowClass::Form, TWindowClass::Box, TWindowClass::MessageText, TWindowClass::MessageBox}) {
        window.lpszClassName = ClassName(kind);
        window.style = kind == TWindowClass::MessageText ? CS_HREDRAW | CS_VREDRAW : 0;
        // Given with the class, the icon is converted for the window system
        // once, when a window is made, in place of the default one.
        window.hIcon = kind == TWindowClass::Form || kind == TWindowClass::MessageBox ? ProgramIcon() : nullptr;
        RegisterClassExW(&window);
    }
}

TWin32WidgetSet &Win32WidgetSet()
{
    return static_cast<TWin32WidgetSet &>(WidgetSet());
}

HWND TWin32WidgetSet::Utility()
{
    if (utility && IsWindow(utility))
        return utility;
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.lpfnWndProc = UtilityProcedure;
        window.hInstance = Instance();
        window.lpszClassName = ClassName(TWindowClass::Utility);
        registered = RegisterClassExW(&window) != 0;
    }
    // A plain hidden window rather than a message-only one: making it proves
    // that the window system can open windows at all.
    utility = CreateWindowExW(WS_EX_TOOLWINDOW, ClassName(TWindowClass::Utility), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance(),
                              nullptr);
    return utility;
}

LRESULT CALLBACK TWin32WidgetSet::UtilityProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return Win32WidgetSet().UtilityMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        Win32WidgetSet().Defer(std::current_exception());
        return 0;
    }
}

LRESULT TWin32WidgetSet::UtilityMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (auto found = timers.find(wParam); found != timers.end())
            found->second->Tick();
        return 0;
    case queuedCall:
        if (!calls.empty()) {
            std::function<void()> call = std::move(calls.front());
            calls.pop_front();
            call();
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND TWin32WidgetSet::ApplicationWindow()
{
    if (application && IsWindow(application))
        return application;
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.lpfnWndProc = ApplicationProcedure;
        window.hInstance = Instance();
        window.hIcon = ProgramIcon();
        window.lpszClassName = ClassName(TWindowClass::Application);
        registered = RegisterClassExW(&window) != 0;
    }
    // One pixel in the middle of the screen: a caption and a system menu
    // for the taskbar's sake, none of it drawn. An empty region keeps that
    // pixel from showing; a window of no area at all could never be active,
    // and a window manager that hands it the focus when the program's last
    // window goes (Wine's) would then give the focus to another program.
    const String shown = title.IsEmpty() ? String(Program.DisplayName) : title;
    application = CreateWindowExW(WS_EX_APPWINDOW, ClassName(TWindowClass::Application), Wide(shown),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1, 1, nullptr,
                                  nullptr, Instance(), nullptr);
    if (application)
        SetWindowRgn(application, CreateRectRgn(0, 0, 0, 0), FALSE);
    return application;
}

void TWin32WidgetSet::ShowApplicationWindow()
{
    HWND window = ApplicationWindow();
    if (window && !IsWindowVisible(window)) {
        ::ShowWindow(window, SW_SHOWNA);
        // Mapped now, it is offered the focus anyway.
        offered = true;
    }
}

void TWin32WidgetSet::OfferFocus(HWND window)
{
    // Windows gives the foreground itself; only Wine has wine_get_version.
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    HWND app = application;
    const bool offeredAlready = std::exchange(offered, false);
    if (!wine || offeredAlready || !app || !IsWindowVisible(app) || GetActiveWindow() != window)
        return;
    // Mapped anew, the program's window is offered the focus as a new
    // window is; it declines it for the active window (WM_MOUSEACTIVATE).
    ::ShowWindow(app, SW_HIDE);
    ::ShowWindow(app, SW_SHOWNA);
}

void TWin32WidgetSet::SetApplicationTitle(const String &value)
{
    title = value;
    if (application)
        SetWindowTextW(application, Wide(value));
}

void TWin32WidgetSet::HoldForDialog(HWND window)
{
    held.insert(window);
    EnableWindow(window, FALSE);
}

void TWin32WidgetSet::ReleaseFromDialog(HWND window)
{
    auto found = held.find(window);
    if (found == held.end())
        return;
    held.erase(found);
    if (held.count(window) || !IsWindow(window))
        return;
    TWin32Window *own = TWin32Window::Of(window);
    if (!own || own->WantsEnabled())
        EnableWindow(window, TRUE);
}

bool TWin32WidgetSet::HeldByDialog(HWND window) const
{
    return held.count(window) != 0;
}

namespace {

BOOL CALLBACK CollectOwned(HWND hwnd, LPARAM into)
{
    if (IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER))
        reinterpret_cast<std::vector<HWND> *>(into)->push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK CollectActivatable(HWND hwnd, LPARAM into)
{
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && !IsIconic(hwnd))
        reinterpret_cast<std::vector<HWND> *>(into)->push_back(hwnd);
    return TRUE;
}

} // namespace

void TWin32WidgetSet::MinimizeApplication()
{
    HWND window = ApplicationWindow();
    if (!window || IsIconic(window))
        return;
    minimized.clear();
    EnumThreadWindows(GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&minimized));
    for (HWND hwnd : minimized)
        ::ShowWindow(hwnd, SW_HIDE);
    ::ShowWindow(window, SW_MINIMIZE);
}

void TWin32WidgetSet::RestoreApplication()
{
    std::vector<HWND> hidden;
    hidden.swap(minimized);
    for (HWND hwnd : hidden)
        if (IsWindow(hwnd))
            ::ShowWindow(hwnd, SW_SHOWNA);
}

LRESULT CALLBACK TWin32WidgetSet::ApplicationProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return Win32WidgetSet().ApplicationMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        Win32WidgetSet().Defer(std::current_exception());
        return 0;
    }
}

LRESULT TWin32WidgetSet::ApplicationMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            MinimizeApplication();
            return 0;
        case SC_RESTORE:
            DefWindowProcW(hwnd, message, wParam, lParam);
            RestoreApplication();
            if (lastActive && IsWindowVisible(lastActive))
                SetForegroundWindow(lastActive);
            return 0;
        case SC_CLOSE:
            // The button's Close: as the main window's own close box.
            if (lastActive && IsWindowVisible(lastActive))
                PostMessageW(lastActive, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_ACTIVATE:
        // Activated from its button, or handed the activation by a window
        // that went: the keyboard goes back to the window that last had it.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd) && lastActive && lastActive != hwnd &&
            IsWindowVisible(lastActive) && IsWindowEnabled(lastActive))
            PostMessageW(hwnd, WM_APP, 0, 0);
        return 0;
    case WM_MOUSEACTIVATE: {
        // Asked whether it takes the activation, as Wine asks when the
        // window manager offers it the focus: not while a window of the
        // program shows that can take it instead. That one is made active,
        // and Wine hands it the focus it was offered.
        std::vector<HWND> shown;
        EnumThreadWindows(GetCurrentThreadId(), CollectActivatable, reinterpret_cast<LPARAM>(&shown));
        std::erase(shown, hwnd);
        if (shown.empty())
            break;
        HWND to = std::find(shown.begin(), shown.end(), lastActive) != shown.end() ? lastActive : shown.front();
        if (GetForegroundWindow() != to)
            SetForegroundWindow(to);
        return MA_NOACTIVATE;
    }
    case WM_APP:
        if (GetActiveWindow() == hwnd && lastActive && IsWindowVisible(lastActive) && IsWindowEnabled(lastActive))
            SetActiveWindow(lastActive);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TWin32WidgetSet::Initialize()
{
    // The manifest asks for the common controls of version 6, which draw in
    // the system's look once registered, and says that windows scale
    // themselves, on each monitor, so that the system stretches none.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterClasses();
    if (!Utility()) {
        String why;
        if (const DWORD error = GetLastError()) {
            wchar_t *reason = nullptr;
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<LPWSTR>(&reason), 0, nullptr);
            why = reason ? FromWide(reason, std::wcslen(reason)) : String("error " + IntToStr(long(error)));
            LocalFree(reason);
            while (!why.IsEmpty() && (why[why.Length() - 1] == u'\n' || why[why.Length() - 1] == u'\r'))
                why = why.Mid(0, why.Length() - 1);
            why = " (" + why + ")";
        }
        throw Exception("no window can be opened: the window system refused the first one" + why);
    }
}

void TWin32WidgetSet::Finalize()
{
    // Windows, fonts and brushes go with the process; the hidden window
    // stays for timers made before the next Initialize.
}

void TWin32WidgetSet::ThrowDeferred()
{
    if (deferred) {
        std::exception_ptr error = deferred;
        deferred = nullptr;
        std::rethrow_exception(error);
    }
}

void TWin32WidgetSet::RunLoop(const bool &done, const std::function<bool(MSG &)> &filter)
{
    bool ended = false;
    loops.push_back(&ended);
    filters.push_back(&filter);
    struct Leave {
        TWin32WidgetSet &set;
        ~Leave()
        {
            set.loops.pop_back();
            set.filters.pop_back();
        }
    } leave{*this};
    MSG message;
    while (!done && !ended) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // Someone else's WM_QUIT: leave it for the outer loops.
            PostQuitMessage(int(message.wParam));
            break;
        }
        if (got < 0)
            break;
        HandleMessage(message);
    }
}

void TWin32WidgetSet::Run()
{
    const bool never = false;
    RunLoop(never);
}

void TWin32WidgetSet::Quit()
{
    // Every loop running now ends, the dialogs' and the main one; the core
    // starts none afterwards.
    for (bool *ended : loops)
        *ended = true;
    if (!loops.empty())
        PostMessageW(Utility(), WM_NULL, 0, 0);
}

void TWin32WidgetSet::QueueCall(std::function<void()> call)
{
    calls.push_back(std::move(call));
    PostMessageW(Utility(), queuedCall, 0, 0);
}

UINT_PTR TWin32WidgetSet::StartTimer(TWin32Timer *timer, HWND window, int milliseconds)
{
    const UINT_PTR id = nextTimer++;
    if (!window || !SetTimer(window, id, UINT(milliseconds), nullptr))
        return 0;
    timers[id] = timer;
    return id;
}

void TWin32WidgetSet::StopTimer(HWND window, UINT_PTR id)
{
    if (window)
        KillTimer(window, id);
    timers.erase(id);
}

int TWin32WidgetSet::ScreenPixelsPerInch()
{
    // Windows open in the middle of the primary monitor: its density.
    return DensityAt({GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
}

TRect TWin32WidgetSet::ScreenRect()
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TRect TWin32WidgetSet::WorkArea()
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return ScreenRect();
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

namespace {

int CALLBACK FoundFamily(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

} // namespace

bool TWin32WidgetSet::FontInstalled(const String &family)
{
    if (family.IsEmpty() || family.Length() >= LF_FACESIZE)
        return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::copy_n(Wide(family), family.Length(), wanted.lfFaceName);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

String TWin32WidgetSet::DrawnFace(const TFont &font)
{
    return FaceOf(font);
}

double TWin32WidgetSet::TextHeight(const TFont &font)
{
    HFONT drawn = FontOf(font);
    TEXTMETRICW metrics{};
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof outline;
    {
        TMeasuringDC dc(drawn);
        GetTextMetricsW(dc.Handle(), &metrics);
        // A raster face's lines are as tall as its pictures of letters.
        if (!(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) ||
            !GetOutlineTextMetricsW(dc.Handle(), sizeof outline, &outline) || !outline.otmEMSquare)
            return metrics.tmHeight;
    }
    // A scalable face's, unrounded: measured at its design grid, an em of
    // otmEMSquare pixels, and brought down to the em asked, so that heights
    // at two sizes compare as the sizes do, as the other window systems'
    // fractional ones do.
    LOGFONTW grid{};
    if (!GetObjectW(drawn, sizeof grid, &grid))
        return metrics.tmHeight;
    grid.lfHeight = -int(outline.otmEMSquare);
    HFONT large = CreateFontIndirectW(&grid);
    if (!large)
        return metrics.tmHeight;
    TEXTMETRICW units{};
    {
        TMeasuringDC dc(large);
        GetTextMetricsW(dc.Handle(), &units);
    }
    DeleteObject(large);
    return double(units.tmHeight) * font.Height / outline.otmEMSquare;
}

TSize TWin32WidgetSet::TextExtent(const TFont &font, const String &text, int wrapWidth)
{
    const TGdiLines lines(text, FontOf(font), wrapWidth);
    return {lines.Width(), lines.LineHeight() * lines.Count()};
}

void TWin32WidgetSet::ShowMessageBox(const TMessageBox &box)
{
    ShowWin32MessageBox(box);
}

std::unique_ptr<TWSForm> TWin32WidgetSet::CreateForm(TForm &form)
{
    RegisterClasses();
    return std::make_unique<TWin32Form>(form);
}

std::unique_ptr<TWSScrollBox> TWin32WidgetSet::CreateScrollBox(TScrollBox &box, TWSWinControl &parent)
{
    return std::make_unique<TWin32ScrollBox>(box, parent);
}

std::unique_ptr<TWSEdit> TWin32WidgetSet::CreateEdit(TEdit &edit, TWSWinControl &parent)
{
    return std::make_unique<TWin32Edit>(edit, parent);
}

std::unique_ptr<TWSMemo> TWin32WidgetSet::CreateMemo(TMemo &memo, TWSWinControl &parent)
{
    return std::make_unique<TWin32Memo>(memo, parent);
}

std::unique_ptr<TWSLabel> TWin32WidgetSet::CreateLabel(TLabel &label, TWSWinControl &parent)
{
    return std::make_unique<TWin32Label>(label, parent);
}

std::unique_ptr<TWSButton> TWin32WidgetSet::CreateButton(TButton &button, TWSWinControl &parent)
{
    return std::make_unique<TWin32Button>(button, parent);
}

std::unique_ptr<TWSTimer> TWin32WidgetSet::CreateTimer(TTimer &timer)
{
    return std::make_unique<TWin32Timer>(timer, Utility());
}

void HandleMessage(MSG &message)
{
    // A dialog's keys, first, wherever its messages are handled.
    if (const auto *filter = Win32WidgetSet().Filter(); filter && *filter && (*filter)(message))
        return;
    if (message.hwnd && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (IsClass(root, ClassName(TWindowClass::Form))) {
            // A window has no Cancel button: Escape does nothing, and a
            // multi-line edit must not take it for closing the dialog.
            if (message.wParam == VK_ESCAPE &&
                (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR))
                return;
            if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
                GetKeyState(VK_MENU) >= 0) {
                if (TWin32Form *form = TWin32Form::Of(root))
                    form->MoveFocus(GetKeyState(VK_SHIFT) < 0);
                return;
            }
            // Enter presses the focused button, as in the platform's dialogs.
            if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && IsClass(message.hwnd, L"Button") &&
                TWin32Window::Of(message.hwnd)) {
                if (!(message.lParam & (1 << 30)))
                    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
                return;
            }
            if (IsDialogMessageW(root, &message))
                return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    Win32WidgetSet().ThrowDeferred();
}

HWND ExistingWindowOf(const TControl *control)
{
    auto *window = control ? dynamic_cast<TWin32Window *>(control->Handle()) : nullptr;
    return window ? window->Hwnd() : nullptr;
}

HWND WindowOf(TControl *control)
{
    control->HandleNeeded();
    return ExistingWindowOf(control);
}

} // namespace vcl::win32

namespace vcl {

TWidgetSet &WidgetSet()
{
    // Never freed: windows may still be torn down while statics are.
    static auto *set = new win32::TWin32WidgetSet;
    return *set;
}

} // namespace vcl
