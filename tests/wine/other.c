/* Another program's window, for the scenarios that need one open and
 * active beside the program's: a plain top-level window, titled as its
 * first argument, that says on standard output each key it is given. */
#define UNICODE
#define _UNICODE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>

static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        printf("key %u\n", (unsigned)wParam);
        fflush(stdout);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    WNDCLASSW window = {0};
    window.lpfnWndProc = Procedure;
    window.hInstance = GetModuleHandleW(NULL);
    window.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    window.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    window.lpszClassName = L"OtherProgram";
    RegisterClassW(&window);
    HWND hwnd = CreateWindowExW(0, L"OtherProgram", count > 1 ? args[1] : L"Other program", WS_OVERLAPPEDWINDOW, 20,
                                20, 320, 200, NULL, NULL, window.hInstance, NULL);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    printf("shown %lu\n", (unsigned long)(UINT_PTR)hwnd);
    fflush(stdout);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
