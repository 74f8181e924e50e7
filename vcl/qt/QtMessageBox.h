// The message box in Qt.
#pragma once

#include "vcl/MessageForm.h"

namespace vcl::qt {

void ShowQtMessageBox(const TMessageBox &box);
// Ends the loop of every message box showing now, innermost first.
void EndQtMessageBoxes();

} // namespace vcl::qt
