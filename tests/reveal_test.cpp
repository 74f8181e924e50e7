// With all eleven fields filled, Suite plays the fourteen-message reveal.
#include "support/Rows.h"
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

namespace {

// How many pixels are dark in one picture and not in the other, where both
// are drawn.
int InkDifference(const TImage &a, const TImage &b)
{
    auto dark = [](const TImage &image, int x, int y) {
        const std::uint32_t pixel = image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
        return ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) < 3 * 128;
    };
    int differing = 0;
    for (int y = 0; y < std::min(a.Height, b.Height); ++y)
        for (int x = 0; x < std::min(a.Width, b.Width); ++x)
            differing += dark(a, x, y) != dark(b, x, y);
    return differing;
}

} // namespace

namespace {

// Message 10 splices field 8 into the middle of its sentence, and field 3
// before its end: whatever marks an answer leaves open, the sentence around
// it reads as it does around the same letters in the order they show,
// behind as many marks that reorder nothing there: right-to-left marks, or a
// left-to-right isolate.
struct MarksCase {
    const char *name;
    String answer, readsLike;
};

const MarksCase marksCases[] = {
    {"an open right-to-left override", "\u202EEve", "\u200FevE"},
    {"an open right-to-left embedding", "\u202BEve", "\u200FEve"},
    {"an open right-to-left isolate", "\u2067Eve", "\u2066Eve"},
    {"the end of an isolate it never began, then an override", "\u2069\u202EEve", "\u200F\u200FevE"},
};

// Message 10 as shown, what it said and what Ctrl+C copied of it.
TImage Message10(const String &answer, String *text = nullptr, String *copied = nullptr)
{
    FillAnswers();
    Field(8)->Text = answer;
    Field(3)->Text = answer;
    TImage shown;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &seen) {
        if (!seen.text.StartsWith("La chanson : "))
            return;
        shown = driver::DialogText();
        driver::CopyDialog();
        if (text)
            *text = seen.text;
    };
    ClickSuite();
    if (copied)
        *copied = driver::ClipboardText();
    return shown;
}

} // namespace

class DirectionMarks : public Reveal, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(DirectionMarks, OfAnAnswerStayInsideIt)
{
    const MarksCase &c = GetParam();
    String text, copied;
    const TImage withMarks = Message10(c.answer, &text, &copied);
    const TImage leftToRight = Message10(c.readsLike);
    ASSERT_GT(withMarks.Width, 0);
    EXPECT_LT(InkDifference(withMarks, leftToRight), 10);
    // What the message holds and copies is what was typed.
    const String sentence =
        "La chanson : \"" + c.answer + "\" est la chanson qui vous match bien avec " + c.answer + " !";
    EXPECT_EQ(text, sentence);
    EXPECT_TRUE(copied.Units().find(sentence.Units()) != std::u16string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, DirectionMarks, ::testing::ValuesIn(marksCases), RowName());

namespace {

int Ink(const TImage &image)
{
    return InkDifference(image, TImage{image.Width, image.Height,
                                       std::vector<std::uint32_t>(image.Pixels.size(), 0xFFFFFFFF)});
}

} // namespace

namespace {

// Two million lines, some 26 million pixels of text: more than a
// toolkit's widget can be tall. Message 5 ends with field 3.
struct TallDialogCase {
    const char *name;
    char16_t separator;
};

const TallDialogCase tallDialogCases[] = {{"line separators", u'\u2028'}, {"paragraph separators", u'\u2029'}
};

} // namespace

class TallDialog : public Reveal, public ::testing::WithParamInterface<TallDialogCase> {};

TEST_P(TallDialog, ADialogShowsAllOfItsTextHoweverTall)
{
    const TallDialogCase &c = GetParam();
    FillAnswers();
    Field(3)->Text = String(std::u16string(2'000'000, c.separator)) + "Fin";
    TImage first, last;
    bool scrolls = false;
    DialogAnswerer answerer;
    answerer.onShown = [&](SeenDialog &seen) {
        if (!seen.text.StartsWith("La personne"))
            return;
        scrolls = seen.scrolls;
        first = driver::DialogText();
        driver::ScrollDialogToEnd();
        last = driver::DialogText();
    };
    ClickSuite();
    EXPECT_TRUE(scrolls);
    EXPECT_GT(Ink(first), 20) << c.name << ": the beginning shows";
    EXPECT_GT(Ink(last), 20) << c.name << ": scrolled to its end, the last word shows";
}

INSTANTIATE_TEST_SUITE_P(Table, TallDialog, ::testing::ValuesIn(tallDialogCases), RowName());

namespace {

// Three thousand words.
const String &Words()
{
    static const String words = [] {
        String made;
        for (int i = 0; i < 3000; ++i)
            made += "mot" + IntToStr(i) + " ";
        return made;
    }();
    return words;
}

struct LongCase {
    const char *name;
    String (*text)();
    bool scrolls;
};

const LongCase longCases[] = {
    {"a paragraph", [] { return Words().Mid(0, 1500); }, false},
    {"thousands of words", [] { return Words(); }, true},
    {"a megabyte", [] { return String(std::u16string(1024 * 1024, u'm')); }, true},
};

} // namespace

class LongAnswer : public Reveal, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongAnswer, WrapsAtHalfTheScreenAndStaysReachable)
{
    const LongCase &c = GetParam();
    const TRect screen = driver::Screen();
    const String text = c.text();
    FillAnswers();
    Field(3)->Text = text;
    DialogAnswerer answerer;
    ClickSuite();
    ASSERT_EQ(answerer.seen.size(), 14u);
    const SeenDialog &message = answerer.seen[4];
    EXPECT_TRUE(message.text == "La personne que vous aimez est " + text);
    EXPECT_EQ(message.scrolls, c.scrolls);
    // Wrapped at half the screen's width, plus the dialog's margins and
    // scroll bar.
    EXPECT_LE(message.frame.Width, screen.Width / 2 + 60);
    EXPECT_GT(message.frame.Height, 100);
    EXPECT_TRUE(Inside(message.frame, driver::WorkArea()));
    EXPECT_FALSE(message.okButton.Width == 0);
    EXPECT_TRUE(Inside(message.okButton, message.frame));
}

INSTANTIATE_TEST_SUITE_P(Table, LongAnswer, ::testing::ValuesIn(longCases), RowName());
