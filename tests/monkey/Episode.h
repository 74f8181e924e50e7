// One program run of the monkey test, from start-up to the end of its main
// loop, driven from inside that loop through the driver (support/Driver.h),
// so that it runs the same on every backend.
#pragma once

#include "Generators.h"
#include "Watchdog.h"

#include "support/Program.h"
#include "support/Tables.h"

#include "vcl/ExtCtrls.h"

#include <string>
#include <vector>

namespace monkey {

struct Tally {
    int episodes = 0;
    int events = 0;
    int suite[5] = {}; // no stage reached, A, B, C, reveal
    int dismissed[4] = {};
    int endings[4] = {}; // Ciao, About closed, main window closed, out of events
    int megabytes = 0;   // pastes of a tenth of a megabyte or more
};

class Episode {
public:
    Episode(Random &random, Tally &tally, Watchdog &watchdog, int budget);
    // Runs the program to its end, checking it all the way.
    void Run();

private:
    using Answers = std::vector<vcl::String>;
    struct Action {
        const char *name;
        int weight;
        void (Episode::*run)();
    };

    void Drive();
    void Start();
    void Suite(const vcl::TNotifyEvent &suite, vcl::TObject *sender);
    void WhileDialogShows(SeenDialog &seen);
    void Check();

    void Step();
    void Choose(const std::vector<Action> &actions);
    void Before();
    void DuringSlide();
    void AfterSlide();

    // The events.
    void Type();
    void TypeIntoTestWindow();
    void InputMethod();
    void Paste();
    void EditingKey();
    void TabKey();
    void ClickTestWindow();
    void ClickAbout();
    void ClickSuite();
    void FillStage();
    void Wait();
    void Quitter();
    void WaitForCiao();
    void Ciao();
    void CloseAbout();
    void CloseTestWindow();

    void TypeCodePoint(char32_t c);
    void PasteInto(vcl::TControl *field, const vcl::String &text, bool replace);
    void ClickIn(vcl::TControl *target);
    vcl::TControl *AnyControl(vcl::TForm *form);
    vcl::TControl *FocusedField() const;
    void Press(vcl::TButton *button);
    void End(int way, const char *name);

    Random &random;
    Tally &tally;
    Watchdog &watchdog;
    const int budget;
    DialogAnswerer answerer;
    // Ticks in the program's loops; a tick that opens dialogs runs on
    // inside them, and ticks meanwhile are dropped, so each event runs to
    // its end before the next.
    vcl::TTimer driver{nullptr};
    const char *action = "start-up";
    bool started = false;
    bool inSuite = false;
    bool quit = false;
    int used = 0;
    std::size_t reveals = 0;
    vcl::String memo1;
    Answers locked;
    // What the last Ctrl+C in a dialog copied.
    vcl::String copied;
};

} // namespace monkey
