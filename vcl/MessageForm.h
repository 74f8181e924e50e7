// The dialog behind MessageDlg, ShowMessage and the error box.
#pragma once

#include "System.h"

namespace vcl {

enum class TMessageIcon { None, Warning, Information, Error, Question };

// Shows a modal dialog centred on the screen with one OK button and returns
// once it is dismissed.
void ShowMessageForm(const String &caption, const String &text, TMessageIcon icon);

} // namespace vcl
