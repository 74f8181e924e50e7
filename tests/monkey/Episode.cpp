#include "Episode.h"

#include "support/Instructions.h"

#include "vcl/MessageForm.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Verolune.h"

using namespace vcl;
using namespace instructions;

namespace monkey {

namespace {

std::vector<String> AnswersNow()
{
    std::vector<String> texts;
    for (int n = 1; n <= 11; ++n)
        texts.push_back(Field(n)->Text());
    return texts;
}

bool Filled(const std::vector<String> &answers, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        if (answers[std::size_t(n - 1)].IsEmpty())
            return false;
    return true;
}

// The instruction Suite leaves in the box, given the answers and the box
// before.
String NextBox(const std::vector<String> &answers, const String &before)
{
    if (Filled(answers, {1, 2, 3, 4, 5, 6, 7}))
        return ruleC;
    if (Filled(answers, {1, 2, 3, 7}))
        return ruleB;
    if (Filled(answers, {1, 2}))
        return ruleA;
    return before;
}

String Box()
{
    return Form1->Memo2->Lines->Text();
}

} // namespace

Episode::Episode(Random &random, Tally &tally, Watchdog &watchdog, int budget)
    : random(random), tally(tally), watchdog(watchdog), budget(budget), answerer([this](int) {
          const auto way = Dismiss(this->random.Below(4));
          ++this->tally.dismissed[int(way)];
          return way;
      })
{
    answerer.onShown = [this](SeenDialog &seen) { WhileDialogShows(seen); };
    driver.Interval = 1;
    driver.Enabled = false;
    driver.OnTimer = [this](TObject *) { Drive(); };
}

void Episode::Run()
{
    watchdog.Step(tally.events, "start-up");
    driver.Enabled = true;
    const int code = VeroluneMain();
    driver.Enabled = false;

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(started) << "the test window never came up";
    EXPECT_EQ(Form1, nullptr) << "the test window was not freed with the program";
    EXPECT_EQ(Form2, nullptr) << "the About window was not freed with the program";
    EXPECT_EQ(answerer.seen.size(), 1 + 14 * reveals) << "dialogs in this run";
    if (!answerer.seen.empty()) {
        EXPECT_EQ(answerer.seen[0].caption, "Information") << "the start-up notice";
    }
    ++tally.episodes;
}

void Episode::Drive()
{
    if (!Form1 || !Form2 || Form1->Loading() || !driver::Shows(Form1) || driver::DialogShows() ||
        Application->Terminated())
        return;
    if (!started)
        Start();
    else if (used >= budget || ::testing::Test::HasFailure())
        End(2, "out of events");
    else {
        ++used;
        ++tally.events;
        Step();
    }
    if (!Application->Terminated()) {
        SCOPED_TRACE(std::string("after event ") + std::to_string(tally.events) + ": " + action);
        Check();
    }
}

void Episode::Start()
{
    started = true;
    memo1 = driver::Text(Form1->Memo1);
    const TNotifyEvent suite = Form1->Button1->OnClick;
    Form1->Button1->OnClick = [this, suite](TObject *sender) { Suite(suite, sender); };
    const TNotifyEvent quitter = Form1->Button2->OnClick;
    Form1->Button2->OnClick = [this, quitter](TObject *sender) {
        EXPECT_FALSE(quit) << "Quitter pressed twice";
        quitter(sender);
        quit = true;
        locked = AnswersNow();
    };
    const TNotifyEvent ciao = Form2->Button1->OnClick;
    Form2->Button1->OnClick = [this, ciao](TObject *sender) {
        EXPECT_TRUE(driver::Shows(Form2) && Form2->Button1->Visible()) << "Ciao! pressed unseen";
        // A double click presses it twice; the run ends once.
        if (!Application->Terminated())
            ++tally.endings[0];
        ciao(sender);
    };
    driver::Activate(Form1);
    // Keys go to the test window even when it is not active.
    static_cast<void>(driver::WaitFor([] { return driver::Active(Form1); }, 2000));
}

void Episode::Suite(const TNotifyEvent &suite, TObject *sender)
{
    EXPECT_FALSE(inSuite) << "Suite ran again while its dialogs showed";
    EXPECT_FALSE(quit) << "Suite ran after Quitter";
    const Answers answers = AnswersNow();
    const String before = Box();
    const std::size_t seenBefore = answerer.seen.size();
    inSuite = true;
    suite(sender);
    inSuite = false;
    const std::size_t shown = answerer.seen.size() - seenBefore;
    if (!Filled(answers, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) {
        const String expected = NextBox(answers, before);
        ++tally.suite[expected == ruleA ? 1 : expected == ruleB ? 2 : expected == ruleC ? 3 : 0];
        EXPECT_EQ(shown, 0u) << "dialogs before all eleven were filled";
        EXPECT_EQ(Box(), expected);
        return;
    }
    ++reveals;
    ++tally.suite[4];
    tables::Answers given;
    std::copy(answers.begin(), answers.end(), given.begin());
    const std::vector<tables::Text> expected = tables::Reveal(given);
    ASSERT_EQ(shown, expected.size()) << "dialogs in the reveal";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SeenDialog &seen = answerer.seen[seenBefore + i];
        EXPECT_EQ(seen.caption, expected[i].caption) << "message " << i + 1;
        // Compared whole but not printed: answers can be a megabyte.
        EXPECT_TRUE(seen.text == expected[i].text)
            << "message " << i + 1 << " has " << seen.text.Length() << " units, not " << expected[i].text.Length();
    }
    EXPECT_TRUE(AnswersNow() == answers) << "the reveal changed an answer";
    EXPECT_EQ(Box(), before);
}

// Runs inside each dialog's loop, before it is answered: what the user
// does meanwhile must not reach the windows behind it.
void Episode::WhileDialogShows(SeenDialog &seen)
{
    // The copy is made as the dialog's loop takes the keys, and looked at
    // once the event is over.
    if (random.Chance(10)) {
        driver::CopyDialog();
        copied = CopiedText({seen.caption, seen.text, {}});
    }
    if (Form1 && driver::Shows(Form1) && random.Chance(10)) {
        ClickIn(random.Chance(50) ? static_cast<TControl *>(Form1->Button1) : Field(random.Between(1, 11)));
        driver::TypeText("z");
    }
}

void Episode::Check()
{
    if (!copied.IsEmpty()) {
        // Windows' clipboard text ends at its first NUL, which an answer
        // may hold.
        const std::size_t end = copied.Units().find(u'\0');
        const String expected = end == std::u16string::npos ? copied : copied.Mid(0, int(end));
        const String got = driver::ClipboardText();
        EXPECT_TRUE(got == copied || got == expected) << "Ctrl+C in a dialog: " << got.Length() << " units on the clipboard, not " << copied.Length();
        copied = {};
    }
    const String box = Box();
    EXPECT_TRUE(box == first || box == ruleA || box == ruleB || box == ruleC) << box;
    EXPECT_EQ(driver::Text(Form1->Memo2), box) << "the instruction box shows what it holds";
    EXPECT_EQ(driver::Text(Form1->Memo1), memo1) << "the introduction changed";
    EXPECT_FALSE(driver::DialogShows()) << "a dialog was left open";
    EXPECT_EQ(answerer.seen.size(), 1 + 14 * reveals) << "dialogs outside a reveal";
    if (quit) {
        EXPECT_FALSE(Form1->Enabled()) << "the test window came back after Quitter";
        EXPECT_TRUE(driver::Shows(Form2));
        EXPECT_TRUE(AnswersNow() == locked) << "an answer changed after Quitter";
    }
}

// ------------------------------------------------------------ the events

void Episode::Step()
{
    if (!quit)
        return Before();
    if (!Form2->Button1->Visible())
        return DuringSlide();
    return AfterSlide();
}

void Episode::Choose(const std::vector<Action> &actions)
{
    int total = 0;
    for (const Action &a : actions)
        total += a.weight;
    int pick = random.Below(total);
    for (const Action &a : actions) {
        if (pick < a.weight) {
            watchdog.Step(tally.events, a.name);
            action = a.name;
            SCOPED_TRACE(std::string("event ") + std::to_string(tally.events) + ": " + a.name);
            (this->*a.run)();
            return;
        }
        pick -= a.weight;
    }
}

void Episode::Before()
{
    static const std::vector<Action> actions = {
        {"type", 20, &Episode::Type},
        {"input method", 4, &Episode::InputMethod},
        {"paste", 8, &Episode::Paste},
        {"editing key", 12, &Episode::EditingKey},
        {"Tab", 10, &Episode::TabKey},
        {"click", 20, &Episode::ClickTestWindow},
        {"Suite", 6, &Episode::ClickSuite},
        {"fill a stage, then Suite", 7, &Episode::FillStage},
        {"wait", 3, &Episode::Wait},
    };
    // Both end the test window's part of the run, so they come rarely.
    static const std::vector<Action> rare = {
        {"Quitter", 5, &Episode::Quitter},
        {"close the test window", 1, &Episode::CloseTestWindow},
    };
    Choose(random.Below(300) == 0 ? rare : actions);
}

// Only the locked test window is touched while the banner slides: what the
// About window shows then depends on the clock, not on the seed.
void Episode::DuringSlide()
{
    static const std::vector<Action> actions = {
        {"type into the locked window", 6, &Episode::TypeIntoTestWindow},
        {"click the locked window", 6, &Episode::ClickTestWindow},
        {"wait for Ciao!", 2, &Episode::WaitForCiao},
        {"close About during the slide", 2, &Episode::CloseAbout},
    };
    Choose(actions);
}

void Episode::AfterSlide()
{
    static const std::vector<Action> actions = {
        {"type", 8, &Episode::Type},
        {"paste", 3, &Episode::Paste},
        {"editing key", 6, &Episode::EditingKey},
        {"Tab", 6, &Episode::TabKey},
        {"click", 8, &Episode::ClickTestWindow},
        {"click About", 6, &Episode::ClickAbout},
        {"Ciao!", 2, &Episode::Ciao},
        {"close About", 1, &Episode::CloseAbout},
    };
    static const std::vector<Action> rare = {{"close the test window", 1, &Episode::CloseTestWindow}};
    Choose(random.Below(300) == 0 ? rare : actions);
}

// A code point as a keyboard sends it: the keys that have one use it.
void Episode::TypeCodePoint(char32_t c)
{
    switch (c) {
    case U'\t':
        return driver::PressKey(driver::Key::Tab);
    case U'\n':
    case U'\r':
        return driver::PressKey(driver::Key::Return);
    case 0x08:
        return driver::PressKey(driver::Key::Backspace);
    case 0x1B:
        return driver::PressKey(driver::Key::Escape);
    case 0x7F:
        return driver::PressKey(driver::Key::Delete);
    default:
        return driver::TypeText(String(Units(c)));
    }
}

TControl *Episode::FocusedField() const
{
    for (int n = 1; n <= 11; ++n)
        if (driver::Focused(Field(n)))
            return Field(n);
    return nullptr;
}

void Episode::Type()
{
    // Each key lays out a long field's whole text again: a few keys tell as
    // much as many.
    TControl *field = FocusedField();
    const int count = field && static_cast<TEdit *>(field)->Text().Length() > 10000 ? 1 : random.Between(1, 12);
    for (int i = 0; i < count; ++i)
        TypeCodePoint(CodePoint(random));
}

void Episode::TypeIntoTestWindow()
{
    driver::TypeText(Field(random.Between(1, 11)), Text(random, random.Between(1, 6), false));
}

// Text committed by an input method.
void Episode::InputMethod()
{
    driver::CommitText(random.Chance(10) ? String() : Text(random, random.Between(1, 20), false));
}

void Episode::PasteInto(TControl *field, const String &text, bool replace)
{
    // Fields grow with each paste; a megabyte replaces what is there, so
    // that none grows past it.
    if (replace || text.Length() > 10000)
        driver::PressKey(field, driver::Key::CtrlA);
    driver::Paste(field, text);
}

void Episode::Paste()
{
    const String text = Text(random, PasteLength(random), true);
    if (text.Length() >= 100000)
        ++tally.megabytes;
    TControl *field = FocusedField();
    PasteInto(field ? field : Field(random.Between(1, 11)), text, random.Chance(20));
}

void Episode::EditingKey()
{
    using driver::Key;
    static const std::vector<Key> keys = {
        Key::Backspace, Key::Delete, Key::Left,  Key::Right,       Key::Home,          Key::ShiftEnd,
        Key::CtrlShiftLeft, Key::CtrlA, Key::CtrlZ, Key::CtrlShiftZ, Key::CtrlX,       Key::CtrlC,
        Key::CtrlV,     Key::CtrlBackspace, Key::Space, Key::Return, Key::KeypadEnter, Key::Escape,
        Key::AltF4,     Key::Menu,   Key::ShiftInsert,
    };
    driver::PressKey(random.Pick(keys));
}

void Episode::TabKey()
{
    driver::PressKey(random.Chance(70) ? driver::Key::Tab : driver::Key::ShiftTab);
}

// A click somewhere on `target` with any button, through its window as the
// window system delivers it: hidden, covered or blocked controls are not
// reached.
void Episode::ClickIn(TControl *target)
{
    const TRect bounds = driver::Bounds(target);
    const TPoint at{random.Below(std::max(1, bounds.Width)), random.Below(std::max(1, bounds.Height))};
    const int kind = random.Below(100);
    const driver::Button button = kind < 80 ? driver::Button::Left : kind < 93 ? driver::Button::Right
                                                                                : driver::Button::Middle;
    driver::ClickAt(target, at, button, random.Chance(10));
}

TControl *Episode::AnyControl(TForm *form)
{
    std::vector<TControl *> controls{form};
    for (TComponent *component : form->Components())
        if (auto *control = dynamic_cast<TControl *>(component))
            controls.push_back(control);
    return random.Pick(controls);
}

void Episode::ClickTestWindow()
{
    // Fields and buttons more often than the rest.
    const int kind = random.Below(100);
    if (kind < 45)
        ClickIn(Field(random.Between(1, 11)));
    else if (kind < 50)
        ClickIn(Form1->Button1);
    else
        ClickIn(AnyControl(Form1));
}

void Episode::ClickAbout()
{
    ClickIn(AnyControl(Form2));
}

void Episode::Press(TButton *button)
{
    // A click meant for the button would only close a menu a right click
    // opened.
    driver::PressKey(driver::Key::Escape);
    if (random.Chance(85))
        driver::Click(button);
    else
        driver::PressKey(button, driver::Key::Space); // from the keyboard
}

void Episode::ClickSuite()
{
    Press(Form1->Button1);
}

// Fills the fields one stage needs and empties one the next stage needs,
// with real clicks and keys, then presses Suite.
void Episode::FillStage()
{
    std::vector<int> fill, empty;
    switch (random.Below(5)) {
    case 0:
        empty = {random.Between(1, 2)};
        break;
    case 1:
        fill = {1, 2};
        empty = {random.Chance(50) ? 3 : 7};
        break;
    case 2:
        fill = {1, 2, 3, 7};
        empty = {random.Between(4, 6)};
        break;
    case 3:
        fill = {1, 2, 3, 4, 5, 6, 7};
        empty = {random.Between(8, 11)};
        break;
    default:
        fill = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        break;
    }
    driver::PressKey(driver::Key::Escape);
    for (int n : fill) {
        if (!Field(n)->Text().IsEmpty() && random.Chance(80))
            continue;
        driver::Click(Field(n));
        driver::PressKey(driver::Key::Escape);
        PasteInto(Field(n), Text(random, random.Between(1, 8), true), random.Chance(50));
    }
    for (int n : empty) {
        driver::Click(Field(n));
        driver::PressKey(Field(n), driver::Key::CtrlA);
        driver::PressKey(Field(n), driver::Key::Delete);
    }
    ClickSuite();
}

void Episode::Wait()
{
    driver::Wait(random.Between(0, 30));
}

void Episode::Quitter()
{
    Press(Form1->Button2);
}

void Episode::WaitForCiao()
{
    EXPECT_TRUE(driver::WaitFor([] { return Form2->Button1->Visible(); })) << "Ciao! never showed";
}

void Episode::Ciao()
{
    Press(Form2->Button1);
    EXPECT_TRUE(Application->Terminated()) << "Ciao! did not end the program";
}

void Episode::End(int way, const char *name)
{
    watchdog.Step(tally.events, name);
    driver::CloseLikeWindowManager(way == 1 ? static_cast<TForm *>(Form2) : Form1);
    EXPECT_TRUE(Application->Terminated()) << name << " did not end the program";
    ++tally.endings[way == 2 && used >= budget ? 3 : way];
}

void Episode::CloseAbout()
{
    End(1, "close About");
}

void Episode::CloseTestWindow()
{
    End(2, "close the test window");
}

} // namespace monkey
