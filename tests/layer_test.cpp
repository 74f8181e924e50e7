// The message dialogs and timers as the program relies on them.
#include "support/Support.h"

#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTest>

#include <thread>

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

TEST_F(Layer, EachKindOfDialogHasItsCaptionAndIcon)
{
    struct Kind {
        std::function<void()> show;
        const char *caption;
        const char *icon;
    };
    const Kind kinds[] = {
        {[] { MessageDlg("a", mtWarning, {mbOK}, 0); }, "Warning", "Warning"},
        {[] { MessageDlg("b", mtInformation, {mbOK}, 0); }, "Information", "Information"},
        {[] { MessageDlg("c", mtError, {mbOK}, 0); }, "Error", "Error"},
        {[] { ShowMessage("d"); }, "Verolune", ""},
        {[] { Application->ShowException(Exception("e")); }, "Verolune", "Error"},
    };
    const QRect screen = QApplication::primaryScreen()->geometry();
    for (const Kind &kind : kinds) {
        DialogAnswerer answerer;
        kind.show();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].caption, kind.caption);
        EXPECT_EQ(answerer.seen[0].icon, kind.icon) << kind.caption;
        EXPECT_LE((answerer.seen[0].frame.center() - screen.center()).manhattanLength(), 2) << "centred";
    }
}

TEST_F(Layer, CtrlCCopiesTheWholeDialogAsText)
{
    DialogAnswerer answerer;
    answerer.onShown = [](QWidget *dialog, SeenDialog &) { QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier); };
    MessageDlg("Vous êtes prêts???", mtWarning, {mbOK}, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "---------------------------\nWarning\n---------------------------\n"
                                                 "Vous êtes prêts???\n---------------------------\nOK\n"
                                                 "---------------------------\n");
}

TEST_F(Layer, ATimerTheToolkitRefusesIsReported)
{
    // A thread without an event loop is one where the toolkit cannot run
    // timers.
    QString error;
    std::thread([&] {
        TTimer timer(nullptr);
        timer.OnTimer = [](TObject *) {};
        try {
            timer.Enabled = false;
            timer.Enabled = true;
        } catch (const EOutOfResources &e) {
            error = e.Message;
        }
    }).join();
    EXPECT_EQ(error, "Not enough timers available");
}

TEST_F(Layer, ShortIntervalsTickAndReadBackAsSet)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.Interval = 1;
    timer.OnTimer = [&](TObject *) { ++ticks; };
    timer.Enabled = false;
    timer.Enabled = true;
    EXPECT_EQ(timer.Interval(), 1);
    EXPECT_TRUE(timer.Running());
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    timer.Enabled = false;
    EXPECT_FALSE(timer.Running());
}
