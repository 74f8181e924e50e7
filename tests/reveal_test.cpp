// With all eleven fields filled, Suite plays the fourteen-message reveal.
#include "support/Program.h"
#include "support/Tables.h"

#include "app/Unit1.h"


using namespace vcl;

using Reveal = ProgramTest;

namespace {

// Spaces kept at both ends, a double quote, accents, and letters outside
// Windows-1252 (Ω, Ł).
const String answers[11] = {
    "7", " 12 ", "  Zoë ", "Ωmar", "Jean \"le Grand\"", "Łucja", "Ève", "La Vie en rose", "  Hallelujah",
    "\"Quoi\"", "Ça plane pour moi ",
};

tables::Answers Given()
{
    tables::Answers given;
    std::copy(std::begin(answers), std::end(answers), given.begin());
    return given;
}

bool Inside(const TRect &inner, const TRect &outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

void FillAnswers()
{
    for (int n = 1; n <= 11; ++n)
        Field(n)->Text = answers[n - 1];
}

} // namespace

TEST_F(Reveal, FourteenDialogsInOrderWhicheverWayEachIsDismissed)
{
    FillAnswers();
    const String boxBefore = Form1->Memo2->Lines->Text();
    const Dismiss ways[] = {Dismiss::Ok, Dismiss::Enter, Dismiss::Escape, Dismiss::CloseBox};
    DialogAnswerer answerer([&](int index) { return ways[index % 4]; });
    ClickSuite();

    const std::vector<tables::Text> expected = tables::Reveal(Given());
    ASSERT_EQ(answerer.seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answerer.seen[i].caption, expected[i].caption) << "message " << i + 1;
        EXPECT_EQ(answerer.seen[i].icon, expected[i].icon) << "message " << i + 1;
        EXPECT_EQ(answerer.seen[i].text, expected[i].text) << "message " << i + 1;
    }

    // The reveal changes nothing and can be played again from the start.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(Field(n)->Text(), answers[n - 1]);
    EXPECT_EQ(Form1->Memo2->Lines->Text(), boxBefore);
    EXPECT_TRUE(Form1->Enabled());
    ClickSuite();
    ASSERT_EQ(answerer.seen.size(), 2 * expected.size());
    EXPECT_EQ(answerer.seen[expected.size()].text, expected[0].text);
    EXPECT_EQ(answerer.seen.back().text, expected.back().text);
}

TEST_F(Reveal, LongAnswersWrapAtHalfTheScreenAndStayReachable)
{
    const TRect screen = driver::Screen();
    String words;
    for (int i = 0; i < 3000; ++i)
        words += "mot" + IntToStr(i) + " ";
    struct LongCase {
        const char *name;
        String text;
        bool scrolls;
    };
    const LongCase cases[] = {
        {"a paragraph", words.Mid(0, 1500), false},
        {"thousands of words", words, true},
        {"a megabyte", String(std::u16string(1024 * 1024, u'm')), true},
    };
    for (const LongCase &c : cases) {
        FillAnswers();
        Field(3)->Text = c.text;
        DialogAnswerer answerer;
        ClickSuite();
        ASSERT_EQ(answerer.seen.size(), 14u) << c.name;
        const SeenDialog &message = answerer.seen[4];
        EXPECT_TRUE(message.text == "La personne que vous aimez est " + c.text) << c.name;
        EXPECT_EQ(message.scrolls, c.scrolls) << c.name;
        // Wrapped at half the screen's width, plus the dialog's margins and
        // scroll bar.
        EXPECT_LE(message.frame.Width, screen.Width / 2 + 60) << c.name;
        EXPECT_GT(message.frame.Height, 100) << c.name;
        EXPECT_TRUE(Inside(message.frame, driver::WorkArea())) << c.name;
        EXPECT_FALSE(message.okButton.Width == 0) << c.name;
        EXPECT_TRUE(Inside(message.okButton, message.frame)) << c.name;
    }
}
