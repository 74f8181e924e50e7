#include "Win32WidgetSet.h"

#include "Win32Controls.h"
#include "Win32Field.h"
#include "Win32Forms.h"
#include "Win32Handles.h"
#include "Win32MessageBox.h"
#include "Win32StdCtrls.h"
#include "Win32Text.h"
#include "Win32Timer.h"

#include "vcl/Program.h"

#include <algorithm>
#include <cwchar>

namespace vcl::win32 {

namespace {

constexpr wchar_t utilityClass[] = L"VeroluneUtility";
constexpr UINT queuedCall = WM_APP + 1;

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

bool IsClass(HWND hwnd, const wchar_t *name)
{
    wchar_t found[64];
    return hwnd && GetClassNameW(hwnd, found, 64) && _wcsicmp(found, name) == 0;
}

} // namespace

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
    for (const wchar_t *name : {FormClass, BoxClass, MessageTextClass, MessageBoxClass}) {
        window.lpszClassName = name;
        window.style = name == MessageTextClass ? CS_HREDRAW | CS_VREDRAW : 0;
        // Given with the class, the icon is converted for the window system
        // once, when a window is made, in place of the default one.
        window.hIcon = name == FormClass || name == MessageBoxClass ? ProgramIcon() : nullptr;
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
        window.lpszClassName = utilityClass;
        registered = RegisterClassExW(&window) != 0;
    }
    // A plain hidden window rather than a message-only one: making it proves
    // that the window system can open windows at all.
    utility = CreateWindowExW(WS_EX_TOOLWINDOW, utilityClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance(),
                              nullptr);
    utilityThread = GetCurrentThreadId();
    return utility;
}

HWND TWin32WidgetSet::TimerWindow()
{
    HWND own = Utility();
    if (GetCurrentThreadId() == utilityThread)
        return own;
    // Windows go with the thread that made them.
    thread_local HWND window = nullptr;
    if (!window || !IsWindow(window))
        window = CreateWindowExW(0, utilityClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
    return window;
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
    case WM_TIMER: {
        TWin32Timer *timer = nullptr;
        {
            std::lock_guard<std::mutex> hold(timersLock);
            auto found = timers.find(wParam);
            if (found != timers.end())
                timer = found->second;
        }
        if (timer)
            timer->Tick();
        return 0;
    }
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

void TWin32WidgetSet::Initialize()
{
    // Windows scale themselves from the screen's density, so the window
    // system must not stretch them a second time.
    SetProcessDPIAware();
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
    struct Leave {
        std::vector<bool *> &loops;
        ~Leave() { loops.pop_back(); }
    } leave{loops};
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
        if (filter && filter(message))
            continue;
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
    // Every loop running now ends, as a toolkit's exit does; loops started
    // later run as usual.
    for (bool *ended : loops)
        *ended = true;
    if (!loops.empty())
        PostMessageW(Utility(), WM_NULL, 0, 0);
}

void TWin32WidgetSet::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            break;
        }
        HandleMessage(message);
    }
}

void TWin32WidgetSet::QueueCall(std::function<void()> call)
{
    calls.push_back(std::move(call));
    PostMessageW(Utility(), queuedCall, 0, 0);
}

UINT_PTR TWin32WidgetSet::StartTimer(TWin32Timer *timer, HWND window, int milliseconds)
{
    std::lock_guard<std::mutex> hold(timersLock);
    const UINT_PTR id = nextTimer++;
    if (!window || !SetTimer(window, id, UINT(milliseconds), nullptr))
        return 0;
    timers[id] = timer;
    return id;
}

void TWin32WidgetSet::StopTimer(HWND window, UINT_PTR id)
{
    std::lock_guard<std::mutex> hold(timersLock);
    if (window)
        KillTimer(window, id);
    timers.erase(id);
}

int TWin32WidgetSet::ScreenPixelsPerInch()
{
    HDC screen = GetDC(nullptr);
    const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return ppi > 0 ? ppi : 96;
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

double TWin32WidgetSet::TextHeight(const TFont &font)
{
    TMeasuringDC dc(FontOf(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Handle(), &metrics);
    return metrics.tmHeight;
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
    return std::make_unique<TWin32Timer>(timer, TimerWindow());
}

void HandleMessage(MSG &message)
{
    if (message.hwnd && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (IsClass(root, FormClass)) {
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
