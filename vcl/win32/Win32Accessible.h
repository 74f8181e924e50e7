// What a screen reader is told of the program's windows: each control's
// name, and changes it would not hear of otherwise.
#pragma once

#include "Win32.h"

namespace vcl::win32 {

// Gives every control window the name its TWin32Window says (for WM_GETOBJECT:
// the system's own accessible object for the control, with that name).
void NameForScreenReaders(HWND hwnd);

// Tells screen readers that `hwnd`, which does not have the keyboard, now
// says `text`: a live-region change (Windows 8 and later) and, where the
// system has them, a UI Automation notification under `activity`.
void Announce(HWND hwnd, const String &text, const String &activity);

} // namespace vcl::win32
