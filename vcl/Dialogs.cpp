#include "Dialogs.h"

#include "Application.h"
#include "MessageForm.h"

namespace vcl {

int MessageDlg(const String &Msg, TMsgDlgType DlgType, TMsgDlgButtons, int)
{
    // Only an OK button is offered, so the answer is always OK.
    switch (DlgType) {
    case mtWarning:
        ShowMessageForm("Warning", Msg, TMessageIcon::Warning);
        break;
    case mtInformation:
        ShowMessageForm("Information", Msg, TMessageIcon::Information);
        break;
    }
    return mrOk;
}

void ShowMessage(const String &Msg)
{
    ShowMessageForm(Application->Title, Msg, TMessageIcon::None);
}

} // namespace vcl
