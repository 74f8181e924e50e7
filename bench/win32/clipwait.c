/* Waits until the clipboard holds a text of a given length, as a Windows
 * program sees it: under Wine the X clipboard reaches the Windows side a
 * while after its owner changes, later still for megabytes.
 *
 *   clipwait.exe UNITS SECONDS     exit 0 once CF_UNICODETEXT holds UNITS
 *                                  UTF-16 units (its terminating zero not
 *                                  counted), 1 when SECONDS pass first */
#define UNICODE
#define _UNICODE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

static long long Units(void)
{
    long long units = -1;
    if (!OpenClipboard(NULL))
        return -1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *text = data ? GlobalLock(data) : NULL;
    if (text) {
        const SIZE_T room = GlobalSize(data) / sizeof(wchar_t);
        units = 0;
        while ((SIZE_T)units < room && text[units])
            ++units;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return units;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 2;
    const long long wanted = wcstoll(argv[1], NULL, 10);
    const DWORD limit = (DWORD)(wcstod(argv[2], NULL) * 1000);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < limit) {
        if (Units() == wanted)
            return 0;
        Sleep(20);
    }
    return 1;
}
