#include "Win32Density.h"

namespace vcl::win32 {

namespace {

template <class Function> Function Find(const wchar_t *module, const char *name, bool load = false)
{
    HMODULE loaded = GetModuleHandleW(module);
    if (!loaded && load)
        loaded = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, name))) : nullptr;
}

int SystemDensity()
{
    HDC screen = GetDC(nullptr);
    const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return ppi > 0 ? ppi : 96;
}

int MonitorDensity(HMONITOR monitor)
{
    // shcore.dll (Windows 8.1 on); MDT_EFFECTIVE_DPI is 0.
    using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    static const auto getDpiForMonitor = Find<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor", true);
    UINT x = 0, y = 0;
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y > 0)
        return int(y);
    return SystemDensity();
}

} // namespace

int DensityAt(POINT point)
{
    return MonitorDensity(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

int DensityOf(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    static const auto getDpiForWindow = Find<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(window))
            return int(dpi);
    return MonitorDensity(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

void AdjustForDensity(RECT &rect, DWORD style, DWORD exStyle, int dpi)
{
    using AdjustFunction = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = Find<AdjustFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (!adjust || !adjust(&rect, style, FALSE, exStyle, UINT(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

} // namespace vcl::win32
