// The program as a user meets it, through the window system: input as a user
// gives it, what the windows show, and the modal dialogs answered from inside
// their loop. Each backend has its own driver (support/qt, support/win32);
// tests written against this one run on both.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace vcl {
class TForm;
class TLabel;
} // namespace vcl

namespace driver {

using vcl::String;
using vcl::TRect;
using vcl::TSize;

// How a dialog is answered; Leave leaves it showing, for something else to
// end.
enum class Dismiss { Ok, Enter, Escape, CloseBox, Leave };

struct SeenDialog {
    String caption;
    String text;
    String icon;      // what the icon is called ("Warning"...); empty for none
    TRect frame;      // where the whole dialog stands on the screen
    TRect okButton;   // its OK button on the screen; empty when it has none
    bool scrolls = false; // the text is in a scrolled pane
    std::vector<String> lines; // the text as the dialog breaks it
};

// While alive, notes each modal dialog that opens and dismisses it.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<Dismiss(int index)> how = [](int) { return Dismiss::Ok; });
    ~DialogAnswerer();

    std::vector<SeenDialog> seen;
    // Runs when a dialog opens, before it is dismissed.
    std::function<void(SeenDialog &)> onShown;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

enum class Key {
    Return, KeypadEnter, Escape, Space, Tab, ShiftTab, Backspace, Delete, Left, Right, Home, ShiftEnd,
    End, Up, Down, CtrlLeft, CtrlRight, CtrlShiftLeft, CtrlA, CtrlC, CtrlV, CtrlX, CtrlZ, CtrlShiftZ, CtrlBackspace, ShiftInsert, AltF4, Menu,
};
enum class Button { Left, Right, Middle };

// A left click in the middle of the control, as the mouse gives it.
void Click(vcl::TControl *control);
// A click at `at`, in the control's own coordinates, through the window
// system as the mouse gives it: a covered, hidden or blocked control gets
// nothing.
void ClickAt(vcl::TControl *control, vcl::TPoint at, Button button = Button::Left, bool twice = false);
// A key pressed and released with the control focused.
void PressKey(vcl::TControl *control, Key key);
// A key pressed and released wherever the keyboard is.
void PressKey(Key key);
// Text typed into the control, any letter included.
void TypeText(vcl::TControl *control, const String &text);
// Text typed wherever the keyboard is.
void TypeText(const String &text);
// Text an input method commits wherever the keyboard is.
void CommitText(const String &text);
// Text put on the clipboard and pasted into the control with Ctrl+V.
void Paste(vcl::TControl *control, const String &text);
// Ctrl+C in the dialog that shows.
void CopyDialog();
// The text of the dialog that shows, as its pane draws it now.
vcl::TImage DialogText();
// Scrolls that text to its end, as the scroll bar does.
void ScrollDialogToEnd();
String ClipboardText();
// The window system's close request, as a close box or Alt+F4 sends it.
void CloseLikeWindowManager(vcl::TForm *form);
// Asks the window system to activate the window, as a click on it does.
void Activate(vcl::TForm *form);

// Whether one of the program's dialogs shows.
bool DialogShows();

// Handles messages until `condition` holds or `ms` pass.
bool WaitFor(const std::function<bool()> &condition, int ms = 15000);
void Wait(int ms);

// What the window system shows. None of these makes a native window: a
// control that has none shows nothing.
bool Shows(const vcl::TControl *control);
bool Focused(const vcl::TControl *control);
// The window that has the keyboard.
bool Active(const vcl::TForm *form);
// The text an edit, memo, label or button shows.
String Text(const vcl::TControl *control);
TRect Bounds(const vcl::TControl *control);       // in its parent's client area
TRect Frame(const vcl::TForm *form);              // the whole window on the screen
TSize ClientSize(const vcl::TForm *form);
String Caption(const vcl::TForm *form);
bool StaysOnTop(const vcl::TForm *form);
// Whether the window offers a system menu and caption buttons.
bool HasCaptionButtons(const vcl::TForm *form);
// The lines a label shows, as it breaks them.
std::vector<String> Lines(const vcl::TLabel *label);
// How far apart a label's lines are, in whole pixels.
int LineHeight(const vcl::TLabel *label);
// How wide a label's text is drawn, its widest line, in pixels.
int TextWidth(const vcl::TLabel *label);
// The em height, in pixels, of the font a control draws with.
int FontHeight(const vcl::TControl *control);
TRect Screen();
// The part of the screen windows may use.
TRect WorkArea();

// Tells whether a control's native window still exists.
class Watch {
public:
    explicit Watch(const vcl::TControl *control);
    ~Watch();
    bool Alive() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace driver
