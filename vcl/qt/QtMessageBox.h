// The message box in Qt.
#pragma once

#include "vcl/MessageForm.h"

namespace vcl::qt {

void ShowQtMessageBox(const TMessageBox &box);

} // namespace vcl::qt
