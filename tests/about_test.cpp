// Quitter opens the About window; its banner slides in, the credits and then
// the farewell button follow, and every way out ends the program cleanly.
#include "support/Program.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Verolune.h"

#include <regex>

using namespace vcl;

using About = ProgramTest;

TEST_F(About, QuitterShowsOnlyTheBannerAndLocksTheTestWindow)
{
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(Form2->HandleAllocated()) << "made before it shows";
    EXPECT_EQ(Form2->Label1->Left(), 200);
    EXPECT_FALSE(Form2->Timer1->Running());
    EXPECT_FALSE(Form2->Timer2->Running());

    driver::Click(Form1->Button2);
    EXPECT_TRUE(driver::Shows(Form2));
    EXPECT_EQ(driver::Frame(Form2).Left, 203);
    EXPECT_EQ(driver::Frame(Form2).Top, 167);
    EXPECT_EQ(driver::ClientSize(Form2), (TSize{340, 146}));
    EXPECT_EQ(driver::Caption(Form2), "À Propos de....");
    EXPECT_TRUE(driver::StaysOnTop(Form2));
    EXPECT_FALSE(driver::HasCaptionButtons(Form2));
    EXPECT_TRUE(Form2->Label1->Visible());
    EXPECT_FALSE(Form2->Label2->Visible());
    EXPECT_FALSE(Form2->Button1->Visible());
    EXPECT_TRUE(driver::Shows(Form2->Label1));
    EXPECT_FALSE(driver::Shows(Form2->Label2));
    EXPECT_FALSE(driver::Shows(Form2->Button1));
    EXPECT_FALSE(Form1->Enabled());

    // The test window takes no more input.
    Field(1)->Text = "1";
    Field(2)->Text = "2";
    driver::TypeText(Form1->Edit3, "abc");
    ClickSuite();
    EXPECT_EQ(Form1->Edit3->Text(), "");
    EXPECT_TRUE(Form1->Memo2->Lines->Text().StartsWith("À côté des numéros"));
}

TEST_F(About, TheBannerSlidesTwentyStepsThenCreditsThenCiao)
{
    struct Tick {
        int left, tag;
        bool credits, ciao, slideTimer, revealTimer;
    };
    std::vector<Tick> ticks;
    const TNotifyEvent slide = Form2->Timer1->OnTimer;
    Form2->Timer1->OnTimer = [&](TObject *sender) {
        slide(sender);
        ticks.push_back({Form2->Label1->Left(), Form2->Timer1->Tag(), Form2->Label2->Visible(), Form2->Button1->Visible(),
                         Form2->Timer1->Enabled(), Form2->Timer2->Enabled()});
    };
    int revealTicks = 0;
    const TNotifyEvent reveal = Form2->Timer2->OnTimer;
    Form2->Timer2->OnTimer = [&](TObject *sender) {
        ++revealTicks;
        reveal(sender);
    };

    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::WaitFor([&] { return Form2->Button1->Visible(); }));
    ASSERT_EQ(ticks.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ticks[i].left, 200 - 7 * (i + 1));
        EXPECT_EQ(ticks[i].tag, i + 1);
        EXPECT_EQ(ticks[i].credits, i == 19);
        EXPECT_FALSE(ticks[i].ciao);
        EXPECT_EQ(ticks[i].slideTimer, i != 19);
        EXPECT_EQ(ticks[i].revealTimer, i == 19);
    }
    EXPECT_EQ(revealTicks, 1);
    EXPECT_EQ(Form2->Label1->Left(), 60);
    EXPECT_EQ(driver::Bounds(Form2->Label1).Left, 60) << "the banner is drawn where it stopped";
    EXPECT_TRUE(driver::Shows(Form2->Label2));
    EXPECT_TRUE(driver::Shows(Form2->Button1));
    EXPECT_EQ(Form2->Timer1->Interval(), 1);
    // The reveal timer goes on ticking; later ticks change nothing.
    ASSERT_TRUE(driver::WaitFor([&] { return revealTicks >= 2; }));
    EXPECT_TRUE(Form2->Button1->Visible());
    EXPECT_TRUE(Form2->Timer2->Running());
    EXPECT_EQ(ticks.size(), 20u);
}

TEST_F(About, CreditsNameTheMakerOnFourLines)
{
    const std::string credits = Form2->Label2->Caption().ToUtf8();
    EXPECT_EQ(Form2->Label2->Caption().Length(), 155);
    const std::regex form("^(\\S.*) Alias \\^(\\S+)\\^ E-Mail : (\\S+@\\S+\\.example) {8}"
                          "ICQ : (\\d+) {37}Envoyez moi vos commentaires!!$");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(credits, parts, form)) << credits;

    // As the label breaks them, in its own width and font: at spaces only.
    Form2->Show();
    EXPECT_TRUE(Form2->Label2->WordWrap());
    std::vector<std::string> lines;
    for (const String &line : driver::Lines(Form2->Label2)) {
        std::string text = line.ToUtf8();
        text.erase(text.find_last_not_of(' ') + 1);
        lines.push_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{parts.str(1) + " Alias ^" + parts.str(2) + "^",
                                               "E-Mail : " + parts.str(3), "ICQ : " + parts.str(4),
                                               "Envoyez moi vos commentaires!!"}));
    EXPECT_LE(driver::LineHeight(Form2->Label2) * 4, driver::Bounds(Form2->Label2).Height);
}

namespace {

enum class WayOut { Ciao, CloseAboutDuringSlide, CloseAboutAfterCiao, CloseMainWindow };

struct WayOutCase {
    const char *name;
    WayOut way;
    bool aboutShown;
};

} // namespace

class WaysOut : public ::testing::TestWithParam<WayOutCase> {};

TEST_P(WaysOut, EndTheMainLoopWithExitCodeZero)
{
    const WayOut way = GetParam().way;
    bool aboutShown = false;
    std::unique_ptr<driver::Watch> about;
    int step = 0;
    // Drives the program from inside its own loop, one step per condition met.
    TTimer drive(nullptr);
    drive.Interval = 5;
    drive.OnTimer = [&](TObject *) {
        if (!Form2 || Form1->Loading() || !driver::Shows(Form1))
            return;
        if (Form2->HandleAllocated() && !about)
            about = std::make_unique<driver::Watch>(Form2);
        aboutShown = aboutShown || driver::Shows(Form2);
        switch (step) {
        case 0:
            ++step;
            if (way == WayOut::CloseMainWindow)
                driver::CloseLikeWindowManager(Form1);
            else
                driver::Click(Form1->Button2);
            return;
        case 1:
            if (way == WayOut::CloseAboutDuringSlide && Form2->Timer1->Running()) {
                ++step;
                driver::CloseLikeWindowManager(Form2);
            } else if (Form2->Button1->Visible()) {
                ++step;
                if (way == WayOut::Ciao)
                    driver::Click(Form2->Button1);
                else
                    driver::CloseLikeWindowManager(Form2);
            }
            return;
        }
    };
    DialogAnswerer answerer;
    const int code = VeroluneMain();
    drive.Enabled = false;

    EXPECT_EQ(code, 0);
    EXPECT_EQ(answerer.seen.size(), 1u) << "only the start-up notice";
    EXPECT_EQ(aboutShown, GetParam().aboutShown);
    EXPECT_EQ(about != nullptr, GetParam().aboutShown) << "the About window's widgets exist only once it shows";
    // Both windows, and the timers with them, are gone once the loop ends,
    // and nothing points at them.
    EXPECT_TRUE(!about || !about->Alive());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    driver::Wait(50);
}

INSTANTIATE_TEST_SUITE_P(Table, WaysOut,
                         ::testing::Values(WayOutCase{"Ciao", WayOut::Ciao, true},
                                           WayOutCase{"CloseAboutDuringSlide", WayOut::CloseAboutDuringSlide, true},
                                           WayOutCase{"CloseAboutAfterCiao", WayOut::CloseAboutAfterCiao, true},
                                           WayOutCase{"CloseMainWindow", WayOut::CloseMainWindow, false}),
                         [](const auto &info) { return std::string(info.param.name); });
