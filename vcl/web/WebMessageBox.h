// The message box: a dialog the page draws as the desktop's are laid out,
// modal through the same event queue as every other loop.
#pragma once

#include "vcl/MessageForm.h"

namespace vcl::web {

void ShowWebMessageBox(const TMessageBox &box);

} // namespace vcl::web
