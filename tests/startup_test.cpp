// The start-up notice comes before the test window, however it is dismissed.
#include "support/Program.h"
#include "support/Tables.h"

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
    bool windowMadeDuringNotice = true;
    answerer.onShown = [&](SeenDialog &) {
        windowShownDuringNotice = Form1 != nullptr && driver::Shows(Form1);
        // Its native windows are made only when it first shows.
        windowMadeDuringNotice = Form1 != nullptr && Form1->HandleAllocated();
    };
    Application->Initialize();
    Application->Title = "Verolune";
    Application->CreateForm(Form1);

    ASSERT_EQ(answerer.seen.size(), 1u);
    const tables::Text notice = tables::Said("notice");
    EXPECT_EQ(answerer.seen[0].caption, notice.caption);
    EXPECT_EQ(answerer.seen[0].icon, notice.icon);
    EXPECT_EQ(answerer.seen[0].text, notice.text);
    EXPECT_FALSE(windowShownDuringNotice);
    EXPECT_FALSE(windowMadeDuringNotice);
    EXPECT_TRUE(driver::Shows(Form1));

    Application->CreateForm(Form2);
    EXPECT_FALSE(driver::Shows(Form2));
    EXPECT_FALSE(Form2->HandleAllocated()) << "the About window is made only when Quitter shows it";
    EXPECT_EQ(Application->MainForm(), Form1);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, StartupNotice,
                         ::testing::Values(Dismiss::Ok, Dismiss::Enter, Dismiss::Escape, Dismiss::CloseBox),
                         [](const auto &info) { return WayName(info.param); });
