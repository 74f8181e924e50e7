// The habits of the platform the program comes from, which users bring:
// Enter presses the focused button, a pasted line stays one line, a
// disabled window stays inactive, and dialog text breaks only at spaces.
#include "support/Instructions.h"
#include "support/Program.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

using namespace vcl;

using Habits = ProgramTest;

namespace {

enum class Target { Suite, Quitter, Field, InstructionBox };

struct EnterCase {
    const char *name;
    Target target;
    driver::Key key;
    bool suite;   // the instruction box moved on
    bool quitter; // the About window showed
};

const EnterCase enterCases[] = {
    {"ReturnOnSuite", Target::Suite, driver::Key::Return, true, false},
    {"KeypadEnterOnSuite", Target::Suite, driver::Key::KeypadEnter, true, false},
    {"ReturnOnQuitter", Target::Quitter, driver::Key::Return, false, true},
    {"ReturnInAField", Target::Field, driver::Key::Return, false, false},
    {"ReturnInTheInstructionBox", Target::InstructionBox, driver::Key::Return, false, false},
};

TControl *ControlFor(Target target)
{
    switch (target) {
    case Target::Suite:
        return Form1->Button1;
    case Target::Quitter:
        return Form1->Button2;
    case Target::Field:
        return Form1->Edit2;
    case Target::InstructionBox:
        return Form1->Memo2;
    }
    return nullptr;
}

} // namespace

class EnterKey : public ProgramTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, PressesTheFocusedButtonAndNothingElse)
{
    FillFields({1, 2});
    driver::PressKey(ControlFor(GetParam().target), GetParam().key);
    EXPECT_EQ(Form1->Memo2->Lines->Text() == instructions::ruleA, GetParam().suite);
    EXPECT_EQ(Form2->Visible(), GetParam().quitter);
    EXPECT_EQ(!Form1->Enabled(), GetParam().quitter);
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterKey, ::testing::ValuesIn(enterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Habits, EnterOnCiaoEndsTheProgram)
{
    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::WaitFor([] { return Form2->Button1->Visible(); }));
    driver::PressKey(Form2->Button1, driver::Key::Return);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(Habits, APastedLineBreakBecomesOneSpace)
{
    const struct {
        const char *name;
        String pasted, shown;
    } cases[] = {
        {"line feed", "Marie\nClaire", "Marie Claire"},
        {"carriage return and line feed", "Marie\r\nClaire", "Marie Claire"},
        {"carriage return", "Marie\rClaire", "Marie Claire"},
        {"several", "\r\n\nMarie\r", "  Marie "},
    };
    for (const auto &c : cases) {
        Form1->Edit3->Text = "";
        driver::Paste(Form1->Edit3, c.pasted);
        EXPECT_EQ(Form1->Edit3->Text(), c.shown) << c.name;
        EXPECT_EQ(driver::Text(Form1->Edit3), c.shown) << c.name << ": the field shows what it holds";
    }
    // Into what is there, at the cursor, and on to the messages as shown.
    Form1->Edit3->Text = "";
    driver::TypeText(Form1->Edit3, "Anne");
    driver::Paste(Form1->Edit3, "-Marie\r\nClaire");
    EXPECT_EQ(Form1->Edit3->Text(), "Anne-Marie Claire");
    for (int n = 1; n <= 11; ++n)
        if (n != 3)
            Field(n)->Text = "x";
    DialogAnswerer answerer;
    ClickSuite();
    ASSERT_EQ(answerer.seen.size(), 14u);
    EXPECT_EQ(answerer.seen[4].text, "La personne que vous aimez est Anne-Marie Claire");
}

TEST_F(Habits, CtrlASelectsAllOfAFieldOrABox)
{
    // What a field holds before Ctrl+A; the letter typed after it replaces
    // all of that.
    const struct {
        const char *name;
        TEdit *field;
        void (*fill)(TEdit *field);
    } cases[] = {
        {"a word typed", Form1->Edit3, [](TEdit *field) { driver::TypeText(field, "Anne"); }},
        {"lines pasted", Form1->Edit4, [](TEdit *field) { driver::Paste(field, "Marie\r\nClaire Dupont"); }},
    };
    for (const auto &c : cases) {
        c.fill(c.field);
        ASSERT_FALSE(c.field->Text().IsEmpty()) << c.name;
        driver::PressKey(c.field, driver::Key::CtrlA);
        driver::TypeText(c.field, "Zoé");
        EXPECT_EQ(c.field->Text(), String("Zoé")) << c.name;
        EXPECT_EQ(driver::Text(c.field), String("Zoé")) << c.name;
    }
    // In the read-only introduction, all of it is selected and copied.
    driver::PressKey(Form1->Memo1, driver::Key::CtrlA);
    driver::PressKey(Form1->Memo1, driver::Key::CtrlC);
    std::u16string copied = driver::ClipboardText().Units();
    std::erase(copied, u'\r');
    EXPECT_EQ(String(copied), driver::Text(Form1->Memo1));
}

TEST_F(Habits, ADisabledWindowGivesActivationBack)
{
    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::WaitFor([] { return driver::Active(Form2); }));
    driver::Activate(Form1);
    driver::Wait(100);
    EXPECT_TRUE(driver::WaitFor([] { return driver::Active(Form2); })) << "the About window keeps the keyboard";
    EXPECT_FALSE(driver::Active(Form1));
}

TEST(DialogText, BreaksOnlyAtSpaces)
{
    DialogAnswerer answerer;
    Application->Initialize();
    Application->Title = "Verolune";
    Application->CreateForm(Form1);
    ASSERT_EQ(answerer.seen.size(), 1u);
    const SeenDialog &notice = answerer.seen[0];
    ASSERT_GE(notice.lines.size(), 1u);
    String joined;
    for (const String &line : notice.lines) {
        joined += line;
        // Each line ends after a whole word, whatever the font's widths.
        const int last = line.Length() - 1;
        EXPECT_TRUE(&line == &notice.lines.back() || line[last] == u' ') << line;
    }
    EXPECT_EQ(joined, notice.text);
    Application->Shutdown();
}
