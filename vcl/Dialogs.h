// Message dialogs.
#pragma once

#include "System.h"

#include <initializer_list>

namespace vcl {

enum TMsgDlgType { mtWarning, mtInformation };
enum TMsgDlgBtn { mbOK };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

constexpr int mrOk = 1;

// Shows a modal dialog centred on the screen and returns once it is
// dismissed. Its one OK button answers Enter, Escape and the close box alike.
int MessageDlg(const String &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

// A plain message captioned with the application's title.
void ShowMessage(const String &Msg);

} // namespace vcl
