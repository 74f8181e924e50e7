// The start-up notice comes before the test window, however it is dismissed.
#include "support/Support.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

using namespace vcl;

namespace {
std::string WayName(Dismiss way)
{
    const char *names[] = {"Ok", "Enter", "Escape", "CloseBox"};
    return names[int(way)];
}
} // namespace

class StartupNotice : public ::testing::TestWithParam<Dismiss> {
protected:
    void TearDown() override { Application->Shutdown(); }
};

TEST_P(StartupNotice, ComesBeforeTheTestWindow)
{
    DialogAnswerer answerer([](int) { return GetParam(); });
    bool windowShownDuringNotice = true;
    answerer.onShown = [&](QWidget *, SeenDialog &) {
        windowShownDuringNotice = Form1 != nullptr && Form1->Handle()->isVisible();
    };
    Application->Initialize();
    Application->Title = "Verolune";
    Application->CreateForm(Form1);

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].caption, "Information");
    EXPECT_EQ(answerer.seen[0].icon, "Information");
    EXPECT_EQ(answerer.seen[0].text, "SVP, entrez des réponses véridiques! Personne ne saura ce que vous écrivez "
                                     "sauf le programme lui-même!");
    EXPECT_EQ(answerer.seen[0].text.size(), 102);
    EXPECT_FALSE(windowShownDuringNotice);
    EXPECT_TRUE(Form1->Handle()->isVisible());

    Application->CreateForm(Form2);
    EXPECT_FALSE(Form2->Handle()->isVisible());
    EXPECT_EQ(Application->MainForm(), Form1);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, StartupNotice,
                         ::testing::Values(Dismiss::Ok, Dismiss::Enter, Dismiss::Escape, Dismiss::CloseBox),
                         [](const auto &info) { return WayName(info.param); });
