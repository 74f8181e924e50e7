// The native windows behind the layer's controls, for the backend and for
// tests that look at what the window system shows.
#pragma once

#include "Win32.h"

#include "vcl/Controls.h"

namespace vcl::win32 {

// The id of a message box's text, which holds the whole message as the
// system's own message boxes do.
inline constexpr int MessageTextId = 0xFFFF;

// Whether the window is one of the program's message boxes.
bool IsMessageBox(HWND hwnd);

// The control's window, made first if it has none yet (with its window's).
HWND WindowOf(TControl *control);
// The control's window, or null while it has none.
HWND ExistingWindowOf(const TControl *control);

// Handles one message as the program's loops do: the showing dialog's keys
// first, then the windows' own.
void HandleMessage(MSG &message);

} // namespace vcl::win32
