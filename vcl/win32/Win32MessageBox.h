// The message box in Win32: a window of the program's own, laid out as on
// every platform, rather than MessageBoxW, which cannot scroll or wrap at
// half the screen.
#pragma once

#include "vcl/MessageForm.h"

namespace vcl::win32 {

void ShowWin32MessageBox(const TMessageBox &box);

} // namespace vcl::win32
