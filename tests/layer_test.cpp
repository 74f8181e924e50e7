// The layer as the program relies on it: message dialogs, timers, and
// controls that outlive their container.
#include "support/Rows.h"
#include "support/Program.h"

#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ScrollBox.h"
#include "vcl/StdCtrls.h"

#include <memory>
#include <string>

using namespace vcl;

class Layer : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        Application->Title = "Verolune";
    }
    void TearDown() override { Application->Shutdown(); }
};

namespace {

struct DialogKindCase {
    const char *name;
    void (*show)();
    const char *caption;
    const char *icon;
};

const DialogKindCase dialogKinds[] = {
    {"warning", [] { MessageDlg("a", mtWarning, {mbOK}, 0); }, "Warning", "Warning"},
    {"information", [] { MessageDlg("b", mtInformation, {mbOK}, 0); }, "Information", "Information"},
    {"plain message", [] { ShowMessage("d"); }, "Verolune", ""},
    {"exception", [] { Application->ShowException(Exception("e")); }, "Verolune", "Error"},
};

} // namespace

class DialogKind : public Layer, public ::testing::WithParamInterface<DialogKindCase> {};

TEST_P(DialogKind, HasItsCaptionAndIconAndIsCentred)
{
    const DialogKindCase &kind = GetParam();
    const TRect screen = driver::Screen();
    DialogAnswerer answerer;
    kind.show();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].caption, kind.caption);
    EXPECT_EQ(answerer.seen[0].icon, kind.icon);
    const TRect &frame = answerer.seen[0].frame;
    const int off = std::abs(2 * frame.Left + frame.Width - 2 * screen.Left - screen.Width) / 2 +
                    std::abs(2 * frame.Top + frame.Height - 2 * screen.Top - screen.Height) / 2;
    EXPECT_LE(off, 2) << "centred";
}

INSTANTIATE_TEST_SUITE_P(Table, DialogKind, ::testing::ValuesIn(dialogKinds), RowName());

TEST_F(Layer, CtrlCCopiesTheWholeDialogAsText)
{
    DialogAnswerer answerer;
    answerer.onShown = [](SeenDialog &) { driver::CopyDialog(); };
    MessageDlg("Vous êtes prêts???", mtWarning, {mbOK}, 0);
    EXPECT_EQ(driver::ClipboardText(), "---------------------------\nWarning\n---------------------------\n"
                                       "Vous êtes prêts???\n---------------------------\nOK\n"
                                       "---------------------------\n");
}

namespace {

struct TickingTimerCase {
    const char *name;
    int interval;
    bool stopByDisabling; // else by clearing the handler
};

const TickingTimerCase tickingTimerCases[] = {
    // Below the window system's floor it ticks at the floor.
    {"a short interval, which reads back as set", 1, true},
    {"a handler starts an enabled timer, clearing it stops it", 10, false},
};

} // namespace

class TickingTimer : public Layer, public ::testing::WithParamInterface<TickingTimerCase> {};

TEST_P(TickingTimer, ATimerTicksWhileEnabledWithAHandlerAndStopsWhenEitherGoes)
{
    const TickingTimerCase &c = GetParam();
    TTimer timer(nullptr);
    timer.Interval = c.interval;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.Running()) << "no handler yet";
    int ticks = 0;
    timer.OnTimer = [&](TObject *) { ++ticks; };
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(timer.Interval(), c.interval);
    EXPECT_TRUE(driver::WaitFor([&] { return ticks >= 3; }));
    if (c.stopByDisabling)
        timer.Enabled = false;
    else
        timer.OnTimer = nullptr;
    EXPECT_FALSE(timer.Running());
    const int before = ticks;
    driver::Wait(50);
    EXPECT_EQ(ticks, before);
}

INSTANTIATE_TEST_SUITE_P(Table, TickingTimer, ::testing::ValuesIn(tickingTimerCases), RowName());

TEST_F(Layer, AFailingTickShowsItsErrorOnceAtATime)
{
    // The error box runs its own loop, where the window system goes on
    // delivering the timer's ticks; none may run inside the tick that failed.
    TTimer timer(nullptr);
    timer.Interval = 10;
    int calls = 0, callsWhileShowing = 0;
    timer.OnTimer = [&](TObject *) {
        ++calls;
        throw Exception("raté");
    };
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &) {
        const int before = calls;
        driver::Wait(100);
        callsWhileShowing += calls - before;
        if (answerer.seen.size() >= 2)
            timer.Enabled = false;
    };
    ASSERT_TRUE(driver::WaitFor([&] { return answerer.seen.size() >= 3 || !timer.Enabled(); }));
    timer.Enabled = false;
    EXPECT_EQ(callsWhileShowing, 0);
    EXPECT_EQ(answerer.seen[0].text, "raté");
}

namespace {

struct TerminateInDialogsCase {
    const char *name;
    bool insideADialog; // else in a button's handler
};

const TerminateInDialogsCase terminateInDialogsCases[] = {
    {"a dialog after Terminate in a handler does not show", false},
    {"Terminate inside a dialog's loop ends it", true},
};

} // namespace

class TerminateInDialogs : public Layer, public ::testing::WithParamInterface<TerminateInDialogsCase> {};

TEST_P(TerminateInDialogs, TerminateEndsTheDialogsAndShowsNoMore)
{
    const TerminateInDialogsCase &c = GetParam();
    Application->Initialize();
    auto *form = new TForm(Application);
    auto *button = new TButton(form);
    button->SetParent(form);
    bool wentOn = false;
    button->OnClick = [&](TObject *) {
        if (c.insideADialog)
            ShowMessage("la première");
        else
            Application->Terminate();
        ShowMessage("après");
        wentOn = true;
    };
    DialogAnswerer answerer([&](int) { return c.insideADialog ? Dismiss::Leave : Dismiss::Ok; });
    answerer.onShown = [](SeenDialog &) { Application->Terminate(); };
    form->Show();
    driver::Click(button);
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(answerer.seen.size(), c.insideADialog ? 1u : 0u);
    EXPECT_TRUE(Application->Terminated());
    Application->Run(); // returns at once, and frees the windows
    EXPECT_TRUE(Application->Components().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, TerminateInDialogs, ::testing::ValuesIn(terminateInDialogsCases), RowName());

TEST_F(Layer, AControlMovedOnAShownWindowShowsInItsNewPlace)
{
    auto *form = new TForm(Application);
    auto *box = new TScrollBox(form);
    box->SetParent(form);
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->Text = "déplacé";
    form->Show();
    ASSERT_TRUE(driver::Shows(edit));
    edit->SetParent(box);
    EXPECT_TRUE(driver::Shows(edit));
    EXPECT_EQ(driver::Text(edit), "déplacé");
}

TEST_F(Layer, ControlsOutliveTheContainerFreedBeforeThem)
{
    auto *form = new TForm(Application);
    auto *box = new TScrollBox(form);
    box->SetParent(form);
    auto *edit = new TEdit(form);
    edit->SetParent(box);
    edit->Text = "gardé";
    form->Show();
    ASSERT_TRUE(driver::Shows(edit));

    delete box;
    EXPECT_EQ(edit->Parent(), nullptr);
    EXPECT_FALSE(edit->HandleAllocated()) << "its window lived in the container's";
    EXPECT_EQ(edit->Text(), "gardé");
    // Freeing it now reads nothing of the container (the sanitized run checks).
    delete edit;
    EXPECT_EQ(form->Controls().size(), 0u);
}

namespace {

// A window of the given size and place, a field at its top left and a
// button at its bottom right.
class TPlacedForm : public TForm {
public:
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    int clicks = 0;

    void Button1Click(TObject *) { ++clicks; }

    TPlacedForm(const TRect &bounds, const char *position) : TForm(Application)
    {
        auto n = [](int value) { return std::to_string(value); };
        ReadLayoutText("TPlacedForm", "placed.form",
                       "object PlacedForm: TPlacedForm\n"
                       "  Left = " + n(bounds.Left) + "\n  Top = " + n(bounds.Top) +
                       "\n  ClientWidth = " + n(bounds.Width) + "\n  ClientHeight = " + n(bounds.Height) +
                       "\n  Position = " + position +
                       "\n  object Edit1: TEdit\n    Left = 8\n    Top = 8\n  end\n"
                       "  object Button1: TButton\n    Left = " + n(bounds.Width - 83) +
                       "\n    Top = " + n(bounds.Height - 33) + "\n    OnClick = Button1Click\n  end\nend\n",
                       {VCL_FIELD(Edit1), VCL_FIELD(Button1)}, {VCL_HANDLER(TPlacedForm, Button1Click)});
    }
};

} // namespace

namespace {

struct PlacedCase {
    const char *name;
    // The designed place of the frame, and client size, on a work area.
    TRect (*bounds)(const TRect &work);
    const char *position;
};

const PlacedCase placedCases[] = {
    {"larger than the screen, centred", [](const TRect &work) { return TRect{0, 0, work.Width + 200, work.Height + 150}; },
     "poScreenCenter"},
    {"larger than the screen, placed",
     [](const TRect &work) { return TRect{work.Left + 40, work.Top + 30, work.Width + 200, work.Height + 150}; },
     "poDesigned"},
    {"placed past the bottom right",
     [](const TRect &work) { return TRect{work.Right() - 100, work.Bottom() - 60, 300, 200}; }, "poDesigned"},
    {"placed past the top left", [](const TRect &work) { return TRect{work.Left - 150, work.Top - 100, 300, 200}; },
     "poDesigned"},
};

} // namespace

class WindowOnScreen : public Layer, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(WindowOnScreen, KeepsItsSizeAndAsMuchAsFitsOfItOnTheScreen)
{
    const PlacedCase &c = GetParam();
    const TRect bounds = c.bounds(driver::WorkArea());
    auto *form = new TPlacedForm(bounds, c.position);
    form->Show();
    EXPECT_TRUE(driver::WaitFor([&] { return driver::Active(form); }));
    // Time for a window manager to take the window in, and resize it if
    // it would.
    driver::Wait(300);
    // Where the page stands for the screen, it grows to hold the window.
    const TRect frame = driver::Frame(form), now = driver::WorkArea();
    EXPECT_EQ(driver::ClientSize(form), (TSize{bounds.Width, bounds.Height})) << "not squeezed";
    if (frame.Width <= now.Width && frame.Height <= now.Height) {
        EXPECT_GE(frame.Left, now.Left);
        EXPECT_GE(frame.Top, now.Top);
        EXPECT_LE(frame.Right(), now.Right());
        EXPECT_LE(frame.Bottom(), now.Bottom());
    } else {
        // Under Wine the window manager's frame stands at the corner,
        // and the window's own border a few pixels past it, outside.
        constexpr int border = 4;
        EXPECT_NEAR(frame.Left, now.Left, border);
        EXPECT_NEAR(frame.Top, now.Top, border);
    }
    // The button the screen cannot show is still a Tab away.
    driver::PressKey(form->Edit1, driver::Key::Tab);
    EXPECT_TRUE(driver::Focused(form->Button1));
    driver::PressKey(form->Button1, driver::Key::Return);
    EXPECT_EQ(form->clicks, 1);
    delete form;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowOnScreen, ::testing::ValuesIn(placedCases), RowName());
