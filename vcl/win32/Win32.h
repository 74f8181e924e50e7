// Win32 itself, and text between the layer and the W functions: the layer's
// UTF-16 units are Windows' wchar_t.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

#include "vcl/System.h"

#include <cstring>
#include <cwchar>
#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32's wide characters are UTF-16 units");

namespace vcl::win32 {

inline const wchar_t *Wide(const String &text)
{
    return reinterpret_cast<const wchar_t *>(text.Data());
}

inline String FromWide(const wchar_t *text, std::size_t length)
{
    return String(reinterpret_cast<const char16_t *>(text), length);
}

// The whole text of a window, however long.
inline String WindowText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    std::wstring buffer(std::size_t(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
    return FromWide(buffer.data(), std::size_t(got > 0 ? got : 0));
}

// Whether the window's class is `name`, compared as the window system
// compares class names.
inline bool IsClass(HWND hwnd, const wchar_t *name)
{
    wchar_t found[64];
    return hwnd && GetClassNameW(hwnd, found, 64) && _wcsicmp(found, name) == 0;
}

// The text on the clipboard, up to its first NUL; empty when it holds none.
inline String ClipboardText(HWND owner)
{
    String text;
    if (!OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const wchar_t *>(GlobalLock(data))) {
            const SIZE_T bytes = GlobalSize(data);
            std::size_t length = 0;
            while (length * sizeof(wchar_t) < bytes && units[length])
                ++length;
            text = FromWide(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Puts `text` on the clipboard in place of what it held.
inline void SetClipboardText(HWND owner, const String &text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    const std::size_t bytes = (std::size_t(text.Length()) + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void *into = GlobalLock(memory)) {
            std::memcpy(into, text.Data(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

} // namespace vcl::win32
