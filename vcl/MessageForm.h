// The dialog behind MessageDlg, ShowMessage and the error box: what it says,
// and where its parts go, worked out once for every backend.
#pragma once

#include "Graphics.h"
#include "Types.h"

namespace vcl {

enum class TMessageIcon { None, Warning, Information, Error };

struct TMessageBox {
    String Caption;
    String Text;
    TMessageIcon Icon = TMessageIcon::None;
};

// Shows a modal message box centred on the screen with one OK button, which
// Enter, Escape and the close box press too, and returns once it is gone;
// returns at once, showing nothing, once the program is ending.
void ShowMessageForm(const String &caption, const String &text, TMessageIcon icon);

// What screen readers and tests call the icon: "Warning", "Information"...;
// empty for none.
String IconName(TMessageIcon icon);

// The dialog as plain text, the way message boxes copy themselves with
// Ctrl+C.
String CopiedText(const TMessageBox &box);

// The font message boxes write in: the platform's message font, which the
// windows' "MS Sans Serif" is too.
TFont MessageFont();

// What a backend measured of the dialog's parts, in screen pixels.
struct TMessageMetrics {
    int PixelsPerInch = 96;
    TRect Screen;
    TRect WorkArea;
    TSize Text;         // the text wrapped at WrapWidth
    TSize ButtonHint;   // what the OK button would like to be
    int CaptionWidth = 0; // the caption in the title bar's font
    int ScrollBarWidth = 0;
};

// Where the dialog's parts go, relative to its client area.
struct TMessageLayout {
    TSize Client;
    TRect Icon;   // empty without an icon
    TRect Text;   // the text, or the scrolled pane that holds it
    TRect Button;
    bool Scrolls = false; // the text is taller than the screen allows
};

// Text wraps at half the screen's width.
int MessageWrapWidth(int pixelsPerInch, const TRect &screen);
TMessageLayout LayOutMessageBox(const TMessageBox &box, const TMessageMetrics &metrics);

} // namespace vcl
