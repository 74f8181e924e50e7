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

} // namespace vcl::win32
