// The web backend's widget set: the page's elements, and one event queue
// that the main loop and every modal loop pump. The page's event handlers
// only queue; the program runs when a loop takes the next event, so a loop
// that waits gives the browser back its thread (emscripten's ASYNCIFY).
#pragma once

#include "vcl/WidgetSet.h"

#include <deque>
#include <vector>

namespace vcl::web {

class TWebWidgetSet : public TWidgetSet {
public:
    void Initialize() override;
    void Finalize() override;
    void Run() override;
    void Quit() override;
    void QueueCall(std::function<void()> call) override;
    void SetApplicationTitle(const String &title) override;

    int ScreenPixelsPerInch() override;
    TRect ScreenRect() override;
    TRect WorkArea() override;

    bool FontInstalled(const String &family) override;
    String DrawnFace(const TFont &font) override;
    double TextHeight(const TFont &font) override;
    TSize TextExtent(const TFont &font, const String &text, int wrapWidth) override;

    void ShowMessageBox(const TMessageBox &box) override;

    std::unique_ptr<TWSForm> CreateForm(TForm &form) override;
    std::unique_ptr<TWSScrollBox> CreateScrollBox(TScrollBox &box, TWSWinControl &parent) override;
    std::unique_ptr<TWSEdit> CreateEdit(TEdit &edit, TWSWinControl &parent) override;
    std::unique_ptr<TWSMemo> CreateMemo(TMemo &memo, TWSWinControl &parent) override;
    std::unique_ptr<TWSLabel> CreateLabel(TLabel &label, TWSWinControl &parent) override;
    std::unique_ptr<TWSButton> CreateButton(TButton &button, TWSWinControl &parent) override;
    std::unique_ptr<TWSTimer> CreateTimer(TTimer &timer) override;

    // Handles events until `done` is set or Quit ends every loop running.
    void RunLoop(const bool &done);
    // Handles the next event, waiting up to `milliseconds` (-1: as long as
    // it takes); false when none came.
    bool HandleNext(int milliseconds);

private:
    void Dispatch(const int (&event)[4]);

    std::deque<std::function<void()>> calls;
    std::vector<bool *> loops;
    bool fontsLoaded = false;
};

TWebWidgetSet &WebWidgetSet();

} // namespace vcl::web
