// The application object, forms, timers and dialogs against a window system
// that only records what it is asked (support/core): when windows are made,
// freed and closed, what Terminate ends, and what a layout's fonts become.
#include "support/Rows.h"
#include "support/core/Program.h"
#include "support/core/RecordingWidgetSet.h"

#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ScrollBox.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace vcl;
using recording::Recorder;

namespace {

// A window with a button, an edit and a panel, read from a layout.
class TPlainForm : public TForm {
public:
    static constexpr const char *StaticClassName = "TPlainForm";
    TButton *Button1 = nullptr;
    TEdit *Edit1 = nullptr;
    TScrollBox *Box1 = nullptr;
    std::function<void()> onClick;
    TCloseAction closeAction = caHide;

    explicit TPlainForm(TComponent *owner, const std::string &extra = {}) : TForm(owner)
    {
        const std::string source = "object Plain: TPlainForm\n"
                                   "  Font.Name = 'Times New Roman'\n"
                                   "  Font.Height = 20\n"
                                   "  OnClose = FormClose\n"
                                   "  object Button1: TButton\n"
                                   "    OnClick = Button1Click\n" +
                                   extra +
                                   "  end\n"
                                   "  object Edit1: TEdit\n"
                                   "  end\n"
                                   "  object Box1: TScrollBox\n"
                                   "  end\n"
                                   "end\n";
        ReadLayoutText(StaticClassName, "plain.form", source, {VCL_FIELD(Button1), VCL_FIELD(Edit1), VCL_FIELD(Box1)},
                       {VCL_HANDLER(TPlainForm, Button1Click), VCL_HANDLER(TPlainForm, FormClose)});
    }
    void Button1Click(TObject *)
    {
        if (onClick)
            onClick();
    }
    void FormClose(TObject *, TCloseAction &action) { action = closeAction; }
};

TPlainForm *Main;
TPlainForm *Other;

class Core : public ::testing::Test {
protected:
    void SetUp() override
    {
        Recorder().installed = {"MS Sans Serif", "Times New Roman"};
        Recorder().whileShowing = nullptr;
        RegisterProgram(recording::TestProgram);
        Application->Initialize();
        Application->Title = "Test";
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Recorder().log.clear();
    }
    void TearDown() override
    {
        Recorder().whileShowing = nullptr;
        Application->Shutdown();
    }

    static std::vector<std::string> Messages() { return Recorder().Logged("message"); }
};

} // namespace

TEST_F(Core, ALayoutFontStartsAsTheParentsOwn)
{
    // Setting one part of a control's font keeps the rest of its parent's.
    auto *form = new TPlainForm(Application, "    Font.Color = clRed\n");
    EXPECT_FALSE(form->Button1->ParentFont());
    EXPECT_EQ(form->Button1->Font().Name, "Times New Roman");
    EXPECT_EQ(form->Button1->Font().Height, 20);
    EXPECT_EQ(form->Button1->Font().Color, clRed);
    EXPECT_EQ(form->Font().Color, clWindowText) << "the parent's own is unchanged";
    EXPECT_TRUE(form->Edit1->ParentFont());
    EXPECT_EQ(form->Edit1->Font(), form->Font());
}

TEST_F(Core, CreateFormsReferencesAreClearedWhenTheFormIsFreed)
{
    ASSERT_NE(Main, nullptr);
    ASSERT_EQ(Application->MainForm(), Main);
    delete Other;
    EXPECT_EQ(Other, nullptr);
    Application->Shutdown();
    EXPECT_EQ(Main, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

namespace {

struct CloseCase {
    const char *name;
    TCloseAction action;
    bool hidden;
};

const CloseCase closeCases[] = {
    {"caNone keeps the window", caNone, false},
    {"caHide hides it", caHide, true},
};

} // namespace

class CloseAction : public Core, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseAction, DoesWhatItSays)
{
    const CloseCase &c = GetParam();
    auto *form = new TPlainForm(Application);
    form->closeAction = c.action;
    form->Show();
    form->onClick = [&] { form->Close(); };
    form->Button1->Click();
    EXPECT_EQ(form->Visible(), !c.hidden);
    delete form;
}

INSTANTIATE_TEST_SUITE_P(Table, CloseAction, ::testing::ValuesIn(closeCases), RowName());

namespace {

struct TerminateCase {
    const char *name;
    bool inADialog; // called while a dialog shows, from inside its loop
    bool run;       // during the main loop
};

const TerminateCase terminateCases[] = {
    {"in a handler before the main loop", false, false},
    {"in a handler during the main loop", false, true},
    {"inside a dialog's loop before the main loop", true, false},
    {"inside a dialog's loop during the main loop", true, true},
};

} // namespace

class TerminateCalled : public Core, public ::testing::WithParamInterface<TerminateCase> {};

TEST_P(TerminateCalled, EndsEveryLoopAndNoDialogShowsAfterIt)
{
    const TerminateCase &c = GetParam();
    bool handlerWentOn = false;
    Main->onClick = [&] {
        if (c.inADialog) {
            Recorder().whileShowing = [](const TMessageBox &) { Application->Terminate(); };
            ShowMessage("la première");
        } else {
            Application->Terminate();
        }
        ShowMessage("après");
        MessageDlg("après", mtWarning, {mbOK}, 0);
        handlerWentOn = true;
    };
    if (c.run)
        WidgetSet().QueueCall([] { Main->Button1->Click(); });
    else
        Main->Button1->Click();
    Application->Run();
    EXPECT_TRUE(handlerWentOn);
    EXPECT_EQ(Messages(), c.inADialog ? std::vector<std::string>{"message Test: la première"}
                                      : std::vector<std::string>{});
    EXPECT_EQ(Recorder().Logged("quit ended the message").size(), c.inADialog ? 1u : 0u);
    EXPECT_EQ(Recorder().Logged("run").size(), c.run ? 2u : 0u) << "the main loop runs only until Terminate";
    EXPECT_TRUE(Application->Components().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, TerminateCalled, ::testing::ValuesIn(terminateCases), RowName());

TEST_F(Core, AnErrorAfterTerminateGoesToStandardError)
{
    Main->onClick = [] {
        Application->Terminate();
        throw Exception("trop tard");
    };
    ::testing::internal::CaptureStderr();
    Main->Button1->Click();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "coretest: trop tard\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Core, ATickNeverRunsInsideAnother)
{
    // The error box of a failing handler runs its own loop, where the
    // window system goes on delivering ticks.
    TTimer timer(nullptr);
    timer.Interval = 10;
    int calls = 0;
    timer.OnTimer = [&](TObject *) {
        ++calls;
        throw Exception("raté");
    };
    ASSERT_EQ(Recorder().ticking.size(), 1u);
    int depth = 0;
    Recorder().whileShowing = [&](const TMessageBox &) {
        if (++depth < 4)
            timer.Tick();
        --depth;
    };
    timer.Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Messages().size(), 1u);
    timer.Tick();
    EXPECT_EQ(calls, 2) << "the next tick after the box runs";
}

TEST_F(Core, ATimerMayFreeItselfInItsHandler)
{
    auto *timer = new TTimer(nullptr);
    int calls = 0;
    timer->OnTimer = [&](TObject *) {
        ++calls;
        delete timer;
    };
    timer->Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Recorder().ticking.empty());
}

TEST_F(Core, ATimerTheWindowSystemRefusesIsReported)
{
    Recorder().refuseTimers = true;
    TTimer timer(nullptr);
    String error;
    try {
        timer.OnTimer = [](TObject *) {};
    } catch (const EOutOfResources &e) {
        error = e.Message;
    }
    Recorder().refuseTimers = false;
    EXPECT_EQ(error, "Not enough timers available");
    EXPECT_FALSE(timer.Running());
}

namespace {

// What reaches the window system, each named by the error it gives from
// another thread.
struct ForeignCallCase {
    const char *name;
    std::function<void()> call;
    const char *named;
};

TTimer *aTimer;

const ForeignCallCase foreignCalls[] = {
    {"StartingATimer", [] { aTimer->OnTimer = [](TObject *) {}; }, "TTimer"},
    {"ShowingAWindow", [] { Other->Show(); }, "a control's window"},
    {"AMessageDialog", [] { ShowMessage("ailleurs"); }, "a message dialog"},
    {"Terminating", [] { Application->Terminate(); }, "Application->Terminate"},
    {"Running", [] { Application->Run(); }, "Application->Run"},
};

} // namespace

class ForeignThread : public Core, public ::testing::WithParamInterface<ForeignCallCase> {};

TEST_P(ForeignThread, FailsNamingTheCallAndTouchesNothing)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page has no second thread";
#else
    TTimer timer(nullptr);
    aTimer = &timer;
    String error;
    std::thread([&] {
        try {
            GetParam().call();
        } catch (const EThreadError &e) {
            error = e.Message;
        }
    }).join();
    EXPECT_TRUE(error.ToUtf8().starts_with(std::string(GetParam().named) + ": used on a thread other than the layer's"))
        << error;
    EXPECT_TRUE(Recorder().log.empty()) << "nothing reached the window system";
    EXPECT_TRUE(Recorder().ticking.empty());
    EXPECT_FALSE(Application->Terminated());
    // On the layer's own thread the same call works.
    if (std::string(GetParam().name) != "Running")
        GetParam().call();
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignThread, ::testing::ValuesIn(foreignCalls),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Core, AControlMovedOnAShownWindowGetsItsWindowBack)
{
    Main->Show();
    ASSERT_TRUE(Main->Edit1->HandleAllocated());
    Recorder().log.clear();
    Main->Edit1->SetParent(Main->Box1);
    EXPECT_TRUE(Main->Edit1->HandleAllocated()) << "made again inside its new parent";
    EXPECT_EQ(Recorder().log.front(), "destroy Edit1");
    EXPECT_EQ(Recorder().Logged("make Edit1").size(), 1u);
    EXPECT_EQ(Recorder().Logged("tab order of Plain").size(), 1u) << "the window's Tab order has the new window";
    // On a window not shown yet it waits, as every control does.
    Other->Edit1->SetParent(Other->Box1);
    EXPECT_FALSE(Other->Edit1->HandleAllocated());
}

namespace {

// A window whose label names its field.
class TNamedForm : public TForm {
public:
    static constexpr const char *StaticClassName = "TNamedForm";
    TLabel *Label1 = nullptr;
    TEdit *Edit1 = nullptr;
    TScrollBox *Box1 = nullptr;

    explicit TNamedForm(TComponent *owner) : TForm(owner)
    {
        ReadLayoutText(StaticClassName, "named.form",
                       "object Named: TNamedForm\n"
                       "  object Label1: TLabel\n"
                       "    FocusControl = Edit1\n"
                       "  end\n"
                       "  object Edit1: TEdit\n"
                       "  end\n"
                       "  object Box1: TScrollBox\n"
                       "  end\n"
                       "end\n",
                       {VCL_FIELD(Label1), VCL_FIELD(Edit1), VCL_FIELD(Box1)}, {});
    }
};

// What happens to a named field on a shown window, and whether it is still
// there to be named.
struct NamedFieldCase {
    const char *name;
    std::function<void(TNamedForm &form)> change;
    bool stays;
};

const NamedFieldCase namedFieldCases[] = {
    {"Freed",
     [](TNamedForm &form) {
         delete form.Edit1;
         form.Edit1 = nullptr;
     },
     false},
    {"MovedInItsWindow", [](TNamedForm &form) { form.Edit1->SetParent(form.Box1); }, true},
    {"MovedToAnotherWindow", [](TNamedForm &form) { form.Edit1->SetParent(Other); }, true},
    {"TakenOffItsWindow", [](TNamedForm &form) { form.Edit1->SetParent(nullptr); }, true},
};

} // namespace

class NamedField : public Core, public ::testing::WithParamInterface<NamedFieldCase> {};

TEST_P(NamedField, TheLabelLetsGoOfTheFieldsWindowBeforeItGoes)
{
    auto *form = new TNamedForm(Application);
    Other->Show();
    form->Show();
    ASSERT_EQ(Recorder().Logged("Label1 names Edit1").size(), 1u);
    Recorder().log.clear();
    GetParam().change(*form);
    const auto &log = Recorder().log;
    const auto letGo = std::find(log.begin(), log.end(), "Label1 no longer names Edit1");
    const auto destroyed = std::find(log.begin(), log.end(), "destroy Edit1");
    ASSERT_NE(destroyed, log.end());
    EXPECT_LT(letGo, destroyed) << "the label must not keep a freed window";
    const bool made = form->Edit1 && form->Edit1->HandleAllocated();
    EXPECT_EQ(Recorder().Logged("Label1 names Edit1").size(), made ? 1u : 0u) << "named again once made again";
    EXPECT_EQ(form->Label1->FocusControl() != nullptr, GetParam().stays);
    // The window made again later, and the label freed, touch nothing freed.
    form->Hide();
    delete form;
}

INSTANTIATE_TEST_SUITE_P(Table, NamedField, ::testing::ValuesIn(namedFieldCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Core, AFieldFreedBeforeItsWindowShowsIsNamedByNoOne)
{
    auto *form = new TNamedForm(Application);
    delete form->Edit1;
    EXPECT_EQ(form->Label1->FocusControl(), nullptr);
    form->Show();
    EXPECT_TRUE(Recorder().Logged("Label1 names").empty());
    delete form;
}

TEST_F(Core, ALabelFreedFirstIsNotToldOfItsFieldLater)
{
    auto *form = new TNamedForm(Application);
    form->Show();
    delete form->Label1;
    delete form->Edit1;
    EXPECT_EQ(Recorder().Logged("Label1 names Edit1").size(), 1u);
    delete form;
}

namespace {

// A window in `face` at 11 pixels, designed with a text height of 13, and a
// button.
class TScaledForm : public TForm {
public:
    static constexpr const char *StaticClassName = "TScaledForm";
    TButton *Button1 = nullptr;

    TScaledForm(TComponent *owner, const std::string &face) : TForm(owner)
    {
        const std::string source = "object Scaled: TScaledForm\n"
                                   "  ClientWidth = 200\n"
                                   "  ClientHeight = 100\n"
                                   "  Font.Name = '" + face + "'\n"
                                   "  Font.Height = 11\n"
                                   "  PixelsPerInch = 96\n"
                                   "  TextHeight = 13\n"
                                   "  object Button1: TButton\n"
                                   "    Left = 10\n"
                                   "    Top = 20\n"
                                   "    Width = 75\n"
                                   "    Height = 25\n"
                                   "  end\n"
                                   "end\n";
        ReadLayoutText(StaticClassName, "scaled.form", source, {VCL_FIELD(Button1)}, {});
    }
};

} // namespace

namespace {

// Fonts grow by the density, places and sizes by the window font's text
// height at its new height over 13, as measured in the face drawn there.
struct ScaleCase {
    const char *name;
    const char *face;
    int pixelsPerInch;
    int fontHeight, textHeight;
};

const ScaleCase scaleCases[] = {
    {"as designed", "MS Sans Serif", 96, 11, 13},
    {"its own face", "MS Sans Serif", 120, 14, 17},
    {"its own face, twice as dense", "MS Sans Serif", 192, 22, 26},
    // 13 x 15.4 / 12.1, where the stand-in's own height at the design
    // size makes 96 pixels per inch scale by one.
    {"a stand-in", "Excalibur Logotype", 120, 14, 17},
    {"a stand-in, denser", "Excalibur Logotype", 144, 17, 20},
    {"a raster face at a height it has", "Times New Roman", 144, 17, 20},
    // 13 x 25.3 / 12.65: the stand-in drawn, measured at both heights.
    {"a raster face drawn by its stand-in", "Times New Roman", 192, 22, 26},
};

} // namespace

class ScaledWindow : public Core, public ::testing::WithParamInterface<ScaleCase> {
protected:
    // Lines a fifth taller than the em, except in these: the own faces' 13
    // at 11 pixels, and two stand-ins of their own heights. Times New Roman
    // here has letters up to 17 pixels only, above which Liberation Serif
    // draws it.
    void SetUp() override
    {
        Core::SetUp();
        lineOverEm = ws.lineOverEm;
        ws.installed.insert({"Blankenburg_UNZ1A", "Liberation Serif"});
        ws.lineOverEm.insert({{"Blankenburg_UNZ1A", 1.1}, {"Liberation Serif", 1.15}});
        ws.rasterUpTo = {{"Times New Roman", 17}};
    }
    void TearDown() override
    {
        ws.pixelsPerInch = 96;
        ws.lineOverEm = lineOverEm;
        ws.rasterUpTo.clear();
        Core::TearDown();
    }

    recording::TRecordingWidgetSet &ws = Recorder();
    std::map<String, double> lineOverEm;
};

TEST_P(ScaledWindow, IsDrawnAtItsScaleWhileTheProgramReadsItsDesign)
{
    const ScaleCase &c = GetParam();
    ws.pixelsPerInch = c.pixelsPerInch;
    auto *form = new TScaledForm(Application, c.face);
    form->Show();
    const TScale scale{c.pixelsPerInch, 96, c.textHeight, 13};
    EXPECT_EQ(form->Scale(), scale);
    EXPECT_EQ(ws.drawnFont["Button1"], c.fontHeight);
    EXPECT_EQ(ws.drawnAt["Button1"], scale.ToScreen(TRect{10, 20, 75, 25}));
    // The About window's handler, as it reads.
    form->Button1->Left = form->Button1->Left - 7;
    EXPECT_EQ(form->Button1->Left(), 3);
    EXPECT_EQ(ws.drawnAt["Button1"].Left, scale.ToScreen(3));
    // The window keeps its place; its client size is scaled, and what
    // the user makes it is read back in designed units.
    const TRect window = ws.drawnAt["Scaled"];
    EXPECT_EQ(window.Left, form->Left());
    EXPECT_EQ(window.Width, MulDiv(200, c.textHeight, 13));
    form->ClientResized({scale.ToScreen(300), scale.ToScreen(150)});
    EXPECT_EQ((TSize{form->ClientWidth, form->ClientHeight}), (TSize{300, 150}));
    // Moved to a screen of 144 pixels per inch and back to 96: drawn as
    // designed again, to the pixel.
    form->DensityChanged(144);
    EXPECT_EQ(ws.drawnFont["Button1"], 17);
    form->DensityChanged(96);
    EXPECT_EQ(form->Scale(), (TScale{96, 96, 13, 13}));
    EXPECT_EQ(ws.drawnAt["Button1"], (TRect{3, 20, 75, 25}));
    EXPECT_EQ(ws.drawnFont["Button1"], 11);
    EXPECT_EQ(ws.drawnAt["Scaled"].Width, 300);
    EXPECT_EQ(form->Button1->Left(), 3);
    delete form;
}

INSTANTIATE_TEST_SUITE_P(Table, ScaledWindow, ::testing::ValuesIn(scaleCases), RowName());
