// Quitter opens the About window; its banner slides in, the credits and then
// the farewell button follow, and every way out ends the program cleanly.
#include "support/Support.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Verolune.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

using namespace vcl;

using About = ProgramTest;

TEST_F(About, QuitterShowsOnlyTheBannerAndLocksTheTestWindow)
{
    EXPECT_FALSE(Form2->Handle()->isVisible());
    EXPECT_EQ(Form2->Label1->Left(), 200);
    EXPECT_FALSE(Form2->Timer1->Running());
    EXPECT_FALSE(Form2->Timer2->Running());

    QTest::mouseClick(Form1->Button2->Handle(), Qt::LeftButton);
    QWidget *about = Form2->Handle();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->frameGeometry().topLeft(), QPoint(203, 167));
    EXPECT_EQ(about->size(), QSize(340, 146));
    EXPECT_EQ(about->windowTitle(), "À Propos de....");
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(about->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
    EXPECT_TRUE(Form2->Label1->Visible());
    EXPECT_FALSE(Form2->Label2->Visible());
    EXPECT_FALSE(Form2->Button1->Visible());
    EXPECT_FALSE(Form1->Enabled());

    // The test window takes no more input.
    Field(1)->Text = "1";
    Field(2)->Text = "2";
    QTest::keyClicks(Form1->Edit3->Handle(), "abc");
    ClickSuite();
    EXPECT_EQ(Form1->Edit3->Text(), "");
    EXPECT_TRUE(Form1->Memo2->Lines->Text().startsWith("À côté des numéros"));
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

    QTest::mouseClick(Form1->Button2->Handle(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Form2->Button1->Visible(); }));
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
    EXPECT_EQ(Form2->Timer1->Interval(), 1);
    // The reveal timer goes on ticking; later ticks change nothing.
    ASSERT_TRUE(WaitFor([&] { return revealTicks >= 2; }));
    EXPECT_TRUE(Form2->Button1->Visible());
    EXPECT_TRUE(Form2->Timer2->Running());
    EXPECT_EQ(ticks.size(), 20u);
}

TEST_F(About, CreditsNameTheMakerOnFourLines)
{
    const QString credits = Form2->Label2->Caption();
    EXPECT_EQ(credits.size(), 155);
    const QRegularExpression form(QStringLiteral("^(\\S.*) Alias \\^(\\S+)\\^ E-Mail : (\\S+@\\S+\\.example) {8}"
                                                 "ICQ : (\\d+) {37}Envoyez moi vos commentaires!!$"));
    const QRegularExpressionMatch parts = form.match(credits);
    ASSERT_TRUE(parts.hasMatch()) << credits.toStdString();

    // Wrapped as the label wraps it, in its own width and font.
    auto *label = static_cast<QLabel *>(Form2->Label2->Handle());
    EXPECT_TRUE(label->wordWrap());
    QTextLayout layout(credits, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->width());
        lines << credits.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    EXPECT_EQ(lines, QStringList({parts.captured(1) + " Alias ^" + parts.captured(2) + "^",
                                  "E-Mail : " + parts.captured(3), "ICQ : " + parts.captured(4),
                                  "Envoyez moi vos commentaires!!"}));
    EXPECT_LE(QFontMetrics(label->font()).lineSpacing() * 4, label->height());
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
    // Left over from an earlier run of the program in this process.
    Form1 = nullptr;
    Form2 = nullptr;
    const WayOut way = GetParam().way;
    bool aboutShown = false;
    QPointer<QWidget> about;
    int step = 0;
    // Drives the program from inside its own loop, one step per condition met.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!Form2 || QApplication::activeModalWidget())
            return;
        about = Form2->Handle();
        aboutShown = aboutShown || about->isVisible();
        switch (step) {
        case 0:
            if (!Form1->Handle()->isVisible())
                return;
            ++step;
            if (way == WayOut::CloseMainWindow)
                CloseLikeWindowManager(Form1->Handle());
            else
                QTest::mouseClick(Form1->Button2->Handle(), Qt::LeftButton);
            return;
        case 1:
            if (way == WayOut::CloseAboutDuringSlide && Form2->Timer1->Running()) {
                ++step;
                CloseLikeWindowManager(about);
            } else if (Form2->Button1->Visible()) {
                ++step;
                if (way == WayOut::Ciao)
                    QTest::mouseClick(Form2->Button1->Handle(), Qt::LeftButton);
                else
                    CloseLikeWindowManager(about);
            }
            return;
        }
    });
    driver.start(5);
    DialogAnswerer answerer;
    const int code = VeroluneMain();
    driver.stop();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(answerer.seen.size(), 1u) << "only the start-up notice";
    EXPECT_EQ(aboutShown, GetParam().aboutShown);
    // Both windows, and the timers with them, are gone once the loop ends.
    EXPECT_TRUE(about.isNull());
    EXPECT_TRUE(Application->Components().empty());
    QTest::qWait(50);
}

INSTANTIATE_TEST_SUITE_P(Table, WaysOut,
                         ::testing::Values(WayOutCase{"Ciao", WayOut::Ciao, true},
                                           WayOutCase{"CloseAboutDuringSlide", WayOut::CloseAboutDuringSlide, true},
                                           WayOutCase{"CloseAboutAfterCiao", WayOut::CloseAboutAfterCiao, true},
                                           WayOutCase{"CloseMainWindow", WayOut::CloseMainWindow, false}),
                         [](const auto &info) { return std::string(info.param.name); });
