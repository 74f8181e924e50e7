// The habits of the platform the program comes from, which users bring:
// Enter presses the focused button, Tab and Shift+Tab go round the fields and
// buttons, Escape closes no window without a Cancel button, a pasted line
// stays one line, a disabled window stays inactive, and dialog text breaks
// only at spaces.
#include "support/Rows.h"
#include "support/Instructions.h"
#include "support/Program.h"

#include "app/Unit1.h"
#include "app/Unit2.h"

#include "vcl/Dialogs.h"

#include <algorithm>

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

namespace {

// The test window's controls in the order Tab visits them, from field 1.
std::vector<TControl *> TabOrder()
{
    std::vector<TControl *> order;
    for (int n = 1; n <= 11; ++n)
        order.push_back(Field(n));
    for (TControl *control : {static_cast<TControl *>(Form1->Button1), static_cast<TControl *>(Form1->Memo2),
                              static_cast<TControl *>(Form1->Button2)})
        order.push_back(control);
    return order;
}

struct TabCase {
    const char *name;
    driver::Key key;
    bool backwards;
};

const TabCase tabCases[] = {
    {"TabGoesOnInLayoutOrderAndRoundAgain", driver::Key::Tab, false},
    {"ShiftTabGoesBackAndRoundAgain", driver::Key::ShiftTab, true},
};

} // namespace

class TabKeys : public ProgramTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabKeys, VisitEveryFieldAndButtonInTurnButTheIntroduction)
{
    // Keys go to the active window.
    driver::Activate(Form1);
    ASSERT_TRUE(driver::WaitFor([] { return driver::Active(Form1); }));
    std::vector<TControl *> order = TabOrder();
    if (GetParam().backwards)
        std::reverse(order.begin() + 1, order.end());
    order.push_back(order.front());
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        driver::PressKey(order[i], GetParam().key);
        EXPECT_TRUE(driver::Focused(order[i + 1])) << "after " << order[i]->Name() << ", " << order[i + 1]->Name();
        EXPECT_FALSE(driver::Focused(Form1->Memo1));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, TabKeys, ::testing::ValuesIn(tabCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct EscapeCase {
    const char *name;
    Target target;
};

const EscapeCase escapeCases[] = {
    {"InAField", Target::Field},
    {"OnSuite", Target::Suite},
    {"InTheInstructionBox", Target::InstructionBox},
};

} // namespace

class EscapeKey : public ProgramTest, public ::testing::WithParamInterface<EscapeCase> {};

// A window without a Cancel button: Escape closes nothing and changes nothing.
TEST_P(EscapeKey, DoesNothingOnTheTestWindow)
{
    FillFields({1, 2});
    TControl *target = ControlFor(GetParam().target);
    driver::PressKey(target, driver::Key::Escape);
    driver::Wait(50);
    EXPECT_TRUE(driver::Shows(Form1));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(driver::Text(Field(1)), "x");
    EXPECT_EQ(Form1->Memo2->Lines->Text(), instructions::first);
    EXPECT_TRUE(driver::Focused(target));
}

INSTANTIATE_TEST_SUITE_P(Keys, EscapeKey, ::testing::ValuesIn(escapeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A handler that turns a window off while a dialog shows over it has the
// last word: the dialog going does not turn it back on.
TEST_F(Habits, AWindowTurnedOffUnderADialogStaysOff)
{
    FillFields({1, 2});
    DialogAnswerer answerer;
    answerer.onShown = [](SeenDialog &) { Form1->Enabled = false; };
    ShowMessage("Un moment.");
    ASSERT_EQ(answerer.seen.size(), 1u);
    driver::Click(Form1->Button1);
    EXPECT_EQ(Form1->Memo2->Lines->Text(), instructions::first) << "Suite took a click in a window turned off";
    Form1->Enabled = true;
    driver::Click(Form1->Button1);
    EXPECT_EQ(Form1->Memo2->Lines->Text(), instructions::ruleA);
}

TEST_F(Habits, EnterOnCiaoEndsTheProgram)
{
    driver::Click(Form1->Button2);
    ASSERT_TRUE(driver::WaitFor([] { return Form2->Button1->Visible(); }));
    driver::PressKey(Form2->Button1, driver::Key::Return);
    EXPECT_TRUE(Application->Terminated());
}

namespace {

struct PastedCase {
    const char *name;
    String pasted, shown;
};

const PastedCase pastedCases[] = {
    {"line feed", "Marie\nClaire", "Marie Claire"},
    {"carriage return and line feed", "Marie\r\nClaire", "Marie Claire"},
    {"carriage return", "Marie\rClaire", "Marie Claire"},
    {"several", "\r\n\nMarie\r", "  Marie "},
};

} // namespace

class PastedBreak : public Habits, public ::testing::WithParamInterface<PastedCase> {};

TEST_P(PastedBreak, BecomesOneSpace)
{
    Form1->Edit3->Text = "";
    driver::Paste(Form1->Edit3, GetParam().pasted);
    EXPECT_EQ(Form1->Edit3->Text(), GetParam().shown);
    EXPECT_EQ(driver::Text(Form1->Edit3), GetParam().shown) << "the field shows what it holds";
}

INSTANTIATE_TEST_SUITE_P(Table, PastedBreak, ::testing::ValuesIn(pastedCases), RowName());

TEST_F(Habits, APastedLineBreakGoesInAtTheCursorAndOnToTheMessages)
{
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

namespace {

// What a field holds before Ctrl+A; the letter typed after it replaces all
// of that.
struct SelectAllCase {
    const char *name;
    TEdit *(*field)();
    void (*fill)(TEdit *field);
};

const SelectAllCase selectAllCases[] = {
    {"a word typed", [] { return Form1->Edit3; }, [](TEdit *field) { driver::TypeText(field, "Anne"); }},
    {"lines pasted", [] { return Form1->Edit4; }, [](TEdit *field) { driver::Paste(field, "Marie\r\nClaire Dupont"); }},
};

} // namespace

class CtrlA : public Habits, public ::testing::WithParamInterface<SelectAllCase> {};

TEST_P(CtrlA, SelectsAllOfAField)
{
    TEdit *field = GetParam().field();
    GetParam().fill(field);
    ASSERT_FALSE(field->Text().IsEmpty());
    driver::PressKey(field, driver::Key::CtrlA);
    driver::TypeText(field, "Zoé");
    EXPECT_EQ(field->Text(), String("Zoé"));
    EXPECT_EQ(driver::Text(field), String("Zoé"));
}

INSTANTIATE_TEST_SUITE_P(Table, CtrlA, ::testing::ValuesIn(selectAllCases), RowName());

TEST_F(Habits, CtrlASelectsAllOfTheIntroduction)
{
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
