// What the layer asks of a window system. The core keeps every control's
// state; a backend (vcl/qt, vcl/win32), chosen when the program is built,
// makes the native windows from that state when they are first needed, applies
// later changes, and reports back what the user did.
//
// A handle is made for a control once the control's window is first shown (or
// something asks for the native window), and made again when the control
// moves to another parent on a shown window. Its constructor reads all it
// needs from the control; the setters below carry what changes afterwards.
//
// What the user does comes back through the core's own calls (TButton::Click,
// TForm::CloseQuery, TTimer::Tick, TEdit::TextEdited...), made from the window
// system's callbacks. The core catches what event handlers throw and shows
// it; a backend must not let an exception cross its window system's frames
// (Win32 carries one to the loop that dispatched the message). Everything
// runs on the program's one thread, which the core checks (CheckLayerThread):
// a backend needs no locks.
#pragma once

#include "Graphics.h"
#include "Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

class TButton;
class TEdit;
class TForm;
class TLabel;
class TMemo;
class TScrollBox;
class TTimer;
struct TMessageBox;

class TWSControl {
public:
    virtual ~TWSControl() = default;
    virtual void SetBounds(const TRect &bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetColor(TColor color) = 0;
    // The font the control draws with, its own or its parent's.
    virtual void SetFont(const TFont &font) = 0;
};

// A control that holds others; children's handles are made inside it.
class TWSWinControl : public TWSControl {};

class TWSEdit : public TWSControl {
public:
    virtual void SetText(const String &text) = 0;
};

class TWSMemo : public TWSControl {
public:
    virtual void SetLines(const std::vector<String> &lines) = 0;
};

class TWSLabel : public TWSControl {
public:
    virtual void SetCaption(const String &caption) = 0;
    // The control the label names (for screen readers, and its accelerator).
    virtual void SetFocusControl(TWSControl *control) = 0;
};

class TWSButton : public TWSControl {
public:
    virtual void SetCaption(const String &caption) = 0;
};

class TWSScrollBox : public TWSWinControl {};

class TWSForm : public TWSWinControl {
public:
    virtual void SetCaption(const String &caption) = 0;
    // Shows the window; the first time, it is placed as its form says.
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    // Brings the window to the front and gives it the keyboard.
    virtual void Activate() = 0;
    // Asks the window to close, as the window system's close box does.
    virtual void Close() = 0;
    // The order Tab visits the controls in.
    virtual void SetTabOrder(const std::vector<TWSControl *> &controls) = 0;
};

// Calls TTimer::Tick every interval, from whatever loop runs, a dialog's
// too; the core drops a tick that comes while the last one's handler still
// runs.
class TWSTimer {
public:
    virtual ~TWSTimer() = default;
    // False when the window system has no timer to give.
    virtual bool Start(int milliseconds) = 0;
    virtual void Stop() = 0;
};

class TWidgetSet {
public:
    virtual ~TWidgetSet() = default;

    // Starts the window system's side of the program; throws what stops it.
    // May come again after Finalize, and must then start afresh: a second
    // program run in the same process (the tests do that) gets everything
    // the first one had.
    virtual void Initialize() = 0;
    // Ends it, once every handle is gone.
    virtual void Finalize() = 0;
    // Handles messages until Quit. The core calls it once a run, and never
    // after Quit.
    virtual void Run() = 0;
    // Ends every loop running now, wherever Quit is called from: Run, and
    // each ShowMessageBox inside it or outside it (a dialog shown before Run)
    // returns once the message being handled is done, innermost first, as
    // if the user had dismissed the dialogs. The core calls it from
    // Application->Terminate and shows no dialog after it; a backend whose
    // window system keeps a quit request for later loops (Qt's exit does)
    // must not let it reach the next Initialize.
    virtual void Quit() = 0;
    // Runs `call` from the message loop running then, the main one or a
    // dialog's, once the current message is done.
    virtual void QueueCall(std::function<void()> call) = 0;

    // The program's title, which the window system shows for the program as
    // a whole (the taskbar's button on Windows).
    virtual void SetApplicationTitle(const String &) {}

    virtual int ScreenPixelsPerInch() = 0;
    // The screen, and the part of it windows may use.
    virtual TRect ScreenRect() = 0;
    virtual TRect WorkArea() = 0;

    virtual bool FontInstalled(const String &family) = 0;
    // Font heights here and below are screen pixels: the layer has scaled
    // them already. The face `font` is drawn in at its height: FontFace's
    // for its family, or another where that one has no letters of that
    // height (a raster face).
    virtual String DrawnFace(const TFont &font) = 0;
    // The height of a line of text in `font` as drawn, in that face, in
    // fractions of a pixel.
    virtual double TextHeight(const TFont &font) = 0;
    // The size `text` takes in `font`, wrapped at spaces to `wrapWidth` when
    // that is positive.
    virtual TSize TextExtent(const TFont &font, const String &text, int wrapWidth) = 0;

    // A modal message box with its own loop; returns once it is dismissed
    // or Quit is called. Timers tick and queued calls run meanwhile.
    virtual void ShowMessageBox(const TMessageBox &box) = 0;

    virtual std::unique_ptr<TWSForm> CreateForm(TForm &form) = 0;
    virtual std::unique_ptr<TWSScrollBox> CreateScrollBox(TScrollBox &box, TWSWinControl &parent) = 0;
    virtual std::unique_ptr<TWSEdit> CreateEdit(TEdit &edit, TWSWinControl &parent) = 0;
    virtual std::unique_ptr<TWSMemo> CreateMemo(TMemo &memo, TWSWinControl &parent) = 0;
    virtual std::unique_ptr<TWSLabel> CreateLabel(TLabel &label, TWSWinControl &parent) = 0;
    virtual std::unique_ptr<TWSButton> CreateButton(TButton &button, TWSWinControl &parent) = 0;
    virtual std::unique_ptr<TWSTimer> CreateTimer(TTimer &timer) = 0;
};

// The backend the program was built with.
TWidgetSet &WidgetSet();

} // namespace vcl
