// A window system for the core's own tests: no windows at all, only a
// record of what the core asked, and the loops a test runs by hand. The core
// links against it alone, without a toolkit or the program.
#pragma once

#include "vcl/WidgetSet.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace recording {

using vcl::String;

class TRecordingWidgetSet : public vcl::TWidgetSet {
public:
    // What the core asked, one line a request: "make Edit1", "show Form1",
    // "message Verolune: text"...
    std::vector<std::string> log;
    // Faces the window system says are installed.
    std::set<String> installed{"MS Sans Serif"};
    // Runs inside each message box's loop, as the user's answer would.
    std::function<void(const vcl::TMessageBox &)> whileShowing;
    // The timers ticking now, and whether the window system refuses more.
    std::vector<vcl::TTimer *> ticking;
    bool refuseTimers = false;
    int loopsRunning = 0;
    // The screen's density, and where each control's native window was put
    // last and the height of the font it draws with, in its pixels, by name.
    int pixelsPerInch = 96;
    std::map<std::string, vcl::TRect> drawnAt;
    std::map<std::string, int> drawnFont;
    // A line's height over the em's in each face (a fifth more where none is
    // given), and the faces that have letters only up to some height, above
    // which their stand-in draws.
    std::map<String, double> lineOverEm{{"MS Sans Serif", 13.0 / 11}, {"Times New Roman", 13.0 / 11}};
    std::map<String, int> rasterUpTo;

    // Runs the queued calls, as a loop does once the current message is done.
    void RunQueued();
    // Lines of the log that start with `prefix`.
    std::vector<std::string> Logged(const std::string &prefix) const;

    void Initialize() override;
    void Finalize() override;
    void Run() override;
    void Quit() override;
    void QueueCall(std::function<void()> call) override;

    int ScreenPixelsPerInch() override { return pixelsPerInch; }
    vcl::TRect ScreenRect() override { return {0, 0, 1280, 1024}; }
    vcl::TRect WorkArea() override { return {0, 0, 1280, 1000}; }

    bool FontInstalled(const String &family) override { return installed.count(family) != 0; }
    String DrawnFace(const vcl::TFont &font) override;
    double TextHeight(const vcl::TFont &font) override;
    vcl::TSize TextExtent(const vcl::TFont &font, const String &text, int wrapWidth) override;

    void ShowMessageBox(const vcl::TMessageBox &box) override;

    std::unique_ptr<vcl::TWSForm> CreateForm(vcl::TForm &form) override;
    std::unique_ptr<vcl::TWSScrollBox> CreateScrollBox(vcl::TScrollBox &box, vcl::TWSWinControl &parent) override;
    std::unique_ptr<vcl::TWSEdit> CreateEdit(vcl::TEdit &edit, vcl::TWSWinControl &parent) override;
    std::unique_ptr<vcl::TWSMemo> CreateMemo(vcl::TMemo &memo, vcl::TWSWinControl &parent) override;
    std::unique_ptr<vcl::TWSLabel> CreateLabel(vcl::TLabel &label, vcl::TWSWinControl &parent) override;
    std::unique_ptr<vcl::TWSButton> CreateButton(vcl::TButton &button, vcl::TWSWinControl &parent) override;
    std::unique_ptr<vcl::TWSTimer> CreateTimer(vcl::TTimer &timer) override;

private:
    std::vector<std::function<void()>> queued;
    // Set by Quit for each loop running then, innermost last.
    std::vector<bool *> loops;
};

TRecordingWidgetSet &Recorder();

} // namespace recording
