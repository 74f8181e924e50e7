/* What any Win32 program costs under Wine here: one empty window the size
 * of the test window's client area, and nothing else. The Windows
 * counterpart of bench/baseline.cpp.
 *
 * It quits the ordinary way, when its window is closed (the window manager's
 * WM_DELETE_WINDOW becomes WM_CLOSE), so its peak memory covers a whole life
 * with its window shown and painted, as the program's does.
 *
 * With BASELINE_NOTICE set it first shows the system's own message box with
 * the program's notice (MessageBoxW, the information icon), dismissed by OK:
 * the least a Windows program pays to put text and an icon on screen first.
 *
 * bench/wine.py gives the window's size and the notice from the tables in
 * tests/data: BASELINE_SIZE=WIDTHxHEIGHT, BASELINE_NOTICE (the text) and
 * BASELINE_NOTICE_CAPTION, in UTF-8. */
#define UNICODE
#define _UNICODE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

/* An environment variable as UTF-16, or NULL. */
static wchar_t *Setting(const wchar_t *name)
{
    DWORD length = GetEnvironmentVariableW(name, NULL, 0);
    if (!length)
        return NULL;
    wchar_t *value = calloc(length, sizeof(wchar_t));
    GetEnvironmentVariableW(name, value, length);
    return value;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)previous;
    (void)commandLine;
    wchar_t *size = Setting(L"BASELINE_SIZE");
    int width = 0, height = 0;
    if (!size || swscanf(size, L"%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        fprintf(stderr, "baseline: BASELINE_SIZE=WIDTHxHEIGHT is needed (bench/wine.py gives it)\n");
        return 2;
    }
    wchar_t *notice = Setting(L"BASELINE_NOTICE"), *caption = Setting(L"BASELINE_NOTICE_CAPTION");
    if (notice)
        MessageBoxW(NULL, notice, caption ? caption : L"", MB_OK | MB_ICONINFORMATION);

    WNDCLASSEXW windowClass = {0};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"VeroluneBaseline";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT outer = {0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Verolune baseline", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, NULL, NULL,
                                  instance, NULL);
    if (!window) {
        fprintf(stderr, "baseline: no window (error %lu)\n", GetLastError());
        return 1;
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return (int)message.wParam;
}
