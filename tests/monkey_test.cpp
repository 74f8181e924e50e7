// Thousands of seeded random events through the real program, one program
// run after another: any text typed, committed by an input method or pasted
// (up to a megabyte), focus moves, clicks of every kind on every control,
// Suite at every stage, each dialog dismissed a random way, Quitter and every
// way out. Nothing may crash or hang, and after every event what the windows
// show must still make sense.
//
//   VEROLUNE_MONKEY_SEED    the seed (default below); failures print it
//   VEROLUNE_MONKEY_EVENTS  how many events in all (default below)
#include "support/Instructions.h"
#include "support/Program.h"
#include "support/Tables.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Verolune.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTest>
#include <QTimer>
#include <QTextEdit>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

using namespace vcl;

namespace {

constexpr std::uint64_t defaultSeed = 20240611;
constexpr int defaultEvents = 2000;
// Far beyond what any event takes, even sanitized on a loaded machine; only a
// hang gets there.
constexpr int stepLimitSeconds = 120;
// A dialog still open this long after it was answered ignored its answer.
constexpr int dialogLimitMs = 20000;

using namespace instructions;

class Random {
public:
    explicit Random(std::uint64_t seed) : engine(seed) {}
    // Plain modulo rather than a standard distribution, so that a seed replays
    // the same on every library.
    int Below(int n) { return n <= 1 ? 0 : int(engine() % std::uint64_t(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> const T &Pick(const std::vector<T> &items)
    {
        return items[std::size_t(Below(int(items.size())))];
    }

private:
    std::mt19937_64 engine;
};

// One code point from the kinds of text that trouble editors and layouts.
char32_t CodePoint(Random &random)
{
    struct Range {
        char32_t from, to;
        int weight;
    };
    static const std::vector<Range> ranges = {
        {0x20, 0x7E, 30},       // ASCII
        {0xC0, 0x17F, 10},      // accented Latin
        {0x300, 0x36F, 6},      // combining marks
        {0x5D0, 0x5EA, 5},      // Hebrew, written right to left
        {0x627, 0x64A, 5},      // Arabic, joined and right to left
        {0x200B, 0x200F, 3},    // zero-width space and joiners, direction marks
        {0x202A, 0x202E, 3},    // direction embeddings and overrides
        {0x2028, 0x2029, 2},    // line and paragraph separators
        {0x4E00, 0x4FFF, 4},    // CJK
        {0x1F300, 0x1F64F, 6},  // emoji, beyond 16 bits
        {0x1D400, 0x1D4FF, 3},  // mathematical letters, beyond 16 bits
        {0x0, 0x1F, 6},         // controls: NUL, tab, line feed, carriage return...
        {0x7F, 0x9F, 2},        // DEL and the C1 controls
        {0xFFF9, 0xFFFF, 2},    // annotation marks, replacement, non-characters
        {0x10FFFD, 0x10FFFF, 1} // the last code points there are
    };
    int total = 0;
    for (const Range &range : ranges)
        total += range.weight;
    int pick = random.Below(total);
    for (const Range &range : ranges) {
        if (pick < range.weight)
            return range.from + char32_t(random.Below(int(range.to - range.from) + 1));
        pick -= range.weight;
    }
    return U'x';
}

// `length` UTF-16 units of random text; `raw` lets in lone surrogates too,
// which only a paste can bring. Long texts are mostly Latin with every other
// kind sprinkled in: each key in a field holding a megabyte of mixed scripts
// takes Qt seconds to lay out, which would only slow the run down.
QString Text(Random &random, int length, bool raw)
{
    const int mixed = length > 10000 ? 5 : 100;
    QString text;
    text.reserve(length + 1);
    while (text.size() < length) {
        if (raw && random.Chance(1) && random.Below(100) < mixed) {
            text += QChar(char16_t(0xD800 + random.Below(0x800)));
            continue;
        }
        const char32_t c = random.Below(100) < mixed ? CodePoint(random) : char32_t(random.Between(0x20, 0xFF));
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

int PasteLength(Random &random)
{
    const int kind = random.Below(100);
    if (kind < 87)
        return random.Between(1, 80);
    if (kind < 99)
        return random.Between(80, 10000);
    // From a tenth of a megabyte up to a whole one, the short end more often.
    return random.Between(100000, 1024 * 1024 / random.Between(1, 4));
}

QStringList Answers()
{
    QStringList texts;
    for (int n = 1; n <= 11; ++n)
        texts << ToQString(Field(n)->Text());
    return texts;
}

bool Filled(const QStringList &answers, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        if (answers[n - 1].isEmpty())
            return false;
    return true;
}

// The instruction Suite leaves in the box, given the answers and the box
// before.
QString NextBox(const QStringList &answers, const QString &before)
{
    if (Filled(answers, {1, 2, 3, 4, 5, 6, 7}))
        return ToQString(ruleC);
    if (Filled(answers, {1, 2, 3, 7}))
        return ToQString(ruleB);
    if (Filled(answers, {1, 2}))
        return ToQString(ruleA);
    return before;
}

std::vector<tables::Text> Reveal(const QStringList &f)
{
    tables::Answers answers;
    for (int n = 0; n < 11; ++n)
        answers[std::size_t(n)] = FromQString(f[n]);
    return tables::Reveal(answers);
}

QString Shown(TMemo *memo)
{
    return static_cast<QTextEdit *>(WidgetOf(memo))->toPlainText();
}

QString Box()
{
    return ToQString(Form1->Memo2->Lines->Text());
}

// Gives up the whole run when one step stays stuck: prints where, then ends
// the process, since a hung main thread cannot report anything itself.
class Watchdog {
public:
    explicit Watchdog(std::uint64_t seed) : seed(seed), thread([this] { Watch(); }) {}
    ~Watchdog()
    {
        done = true;
        thread.join();
    }
    void Step(int number, const char *action)
    {
        this->action = action;
        this->number = number;
        started = Now();
    }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch()
    {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (Now() - started > stepLimitSeconds * 1000LL) {
                std::fprintf(stderr, "monkey: event %d (%s) still running after %d s; VEROLUNE_MONKEY_SEED=%llu\n",
                             number.load(), action.load(), stepLimitSeconds, static_cast<unsigned long long>(seed));
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    const std::uint64_t seed;
    std::atomic<bool> done{false};
    std::atomic<long long> started{Now()};
    std::atomic<int> number{0};
    std::atomic<const char *> action{"start-up"};
    std::thread thread;
};

struct Tally {
    int episodes = 0;
    int events = 0;
    int suite[5] = {}; // no stage reached, A, B, C, reveal
    int dismissed[4] = {};
    int endings[4] = {}; // Ciao, About closed, main window closed, out of events
    int megabytes = 0;   // pastes of a tenth of a megabyte or more
};

// One program run, from start-up to the end of its main loop.
class Episode {
public:
    Episode(Random &random, Tally &tally, Watchdog &watchdog, int budget)
        : random(random), tally(tally), watchdog(watchdog), budget(budget),
          answerer([this](int) {
              const auto way = Dismiss(this->random.Below(4));
              ++this->tally.dismissed[int(way)];
              return way;
          })
    {
        answerer.onShown = [this](SeenDialog &seen) { WhileDialogShows(driver::ActiveDialog(), seen); };
        QObject::connect(&driver, &QTimer::timeout, [this] { Drive(); });
        QObject::connect(&rescuer, &QTimer::timeout, [this] { Rescue(); });
    }

    void Run()
    {
        // The windows of the run before are gone; nothing may reach them.
        Form1 = nullptr;
        Form2 = nullptr;
        watchdog.Step(tally.events, "start-up");
        driver.start(0);
        rescuer.start(100);
        const int code = VeroluneMain();
        driver.stop();
        rescuer.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(code, 0);
        EXPECT_TRUE(started) << "the test window never came up";
        EXPECT_TRUE(Application->Components().empty()) << "windows left after the main loop";
        for (QWidget *widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << "a window still shows: " << widget->windowTitle().toStdString();
        EXPECT_EQ(answerer.seen.size(), 1 + 14 * reveals) << "dialogs in this run";
        if (!answerer.seen.empty()) {
            EXPECT_EQ(answerer.seen[0].caption, "Information") << "the start-up notice";
        }
        ++tally.episodes;
    }

private:
    void Drive()
    {
        if (!Form1 || !Form2 || QApplication::activeModalWidget() || Application->Terminated())
            return;
        // Each event runs to its end before the next; dialogs it opens run
        // their own loops meanwhile.
        driver.stop();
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
            driver.start(0);
        }
    }

    void Start()
    {
        started = true;
        memo1 = Shown(Form1->Memo1);
        const TNotifyEvent suite = Form1->Button1->OnClick;
        Form1->Button1->OnClick = [this, suite](TObject *sender) { Suite(suite, sender); };
        const TNotifyEvent quitter = Form1->Button2->OnClick;
        Form1->Button2->OnClick = [this, quitter](TObject *sender) {
            EXPECT_FALSE(quit) << "Quitter pressed twice";
            quitter(sender);
            quit = true;
            locked = Answers();
        };
        const TNotifyEvent ciao = Form2->Button1->OnClick;
        Form2->Button1->OnClick = [this, ciao](TObject *sender) {
            EXPECT_TRUE(driver::Shows(Form2) && Form2->Button1->Visible()) << "Ciao! pressed unseen";
            // A double click presses it twice; the run ends once.
            if (!Application->Terminated())
                ++tally.endings[0];
            ciao(sender);
        };
        WidgetOf(Form1)->activateWindow();
        // Keys go to the test window even when it is not active.
        static_cast<void>(QTest::qWaitForWindowActive(WidgetOf(Form1), 2000));
    }

    void Suite(const TNotifyEvent &suite, TObject *sender)
    {
        EXPECT_FALSE(inSuite) << "Suite ran again while its dialogs showed";
        EXPECT_FALSE(quit) << "Suite ran after Quitter";
        const QStringList answers = Answers();
        const QString before = Box();
        const std::size_t seenBefore = answerer.seen.size();
        inSuite = true;
        suite(sender);
        inSuite = false;
        const std::size_t shown = answerer.seen.size() - seenBefore;
        if (!Filled(answers, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) {
            const QString expected = NextBox(answers, before);
            ++tally.suite[expected == ToQString(ruleA) ? 1 : expected == ToQString(ruleB) ? 2 : expected == ToQString(ruleC) ? 3 : 0];
            EXPECT_EQ(shown, 0u) << "dialogs before all eleven were filled";
            EXPECT_EQ(Box(), expected);
            return;
        }
        ++reveals;
        ++tally.suite[4];
        const std::vector<tables::Text> expected = Reveal(answers);
        ASSERT_EQ(shown, expected.size()) << "dialogs in the reveal";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const SeenDialog &seen = answerer.seen[seenBefore + i];
            EXPECT_EQ(seen.caption, expected[i].caption) << "message " << i + 1;
            // Compared whole but not printed: answers can be a megabyte.
            EXPECT_TRUE(seen.text == expected[i].text)
                << "message " << i + 1 << " has " << seen.text.Length() << " units, not " << expected[i].text.Length();
        }
        EXPECT_TRUE(Answers() == answers) << "the reveal changed an answer";
        EXPECT_EQ(Box(), before);
    }

    // Runs inside each dialog's loop, before it is answered: what the user
    // does meanwhile must not reach the windows behind it.
    void WhileDialogShows(QWidget *dialog, SeenDialog &seen)
    {
        if (random.Chance(10)) {
            QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
            const QString copied = QGuiApplication::clipboard()->text();
            EXPECT_TRUE(copied.contains(ToQString(seen.caption)) && copied.contains(ToQString(seen.text)))
                << "Ctrl+C in a dialog";
        }
        if (Form1 && driver::Shows(Form1) && random.Chance(10)) {
            QWidget *behind = random.Chance(50) ? WidgetOf(Form1->Button1) : WidgetOf(Field(random.Between(1, 11)));
            ClickIn(behind);
            QTest::sendKeyEvent(QTest::Click, WidgetOf(Form1)->windowHandle(), Qt::Key_unknown, QStringLiteral("z"),
                                Qt::NoModifier);
        }
    }

    // A dialog that stays after its answer would block the run for ever.
    void Rescue()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != stuck.data()) {
            stuck = modal;
            since.start();
            return;
        }
        if (modal && since.elapsed() > dialogLimitMs) {
            ADD_FAILURE() << "dialog \"" << modal->windowTitle().toStdString() << "\" still open " << dialogLimitMs
                          << " ms after it was answered";
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(0);
        }
    }

    void Check()
    {
        const QString box = Box();
        EXPECT_TRUE(box == ToQString(first) || box == ToQString(ruleA) || box == ToQString(ruleB) ||
                    box == ToQString(ruleC))
            << box.toStdString();
        EXPECT_EQ(Shown(Form1->Memo2), box) << "the instruction box shows what it holds";
        EXPECT_EQ(Shown(Form1->Memo1), memo1) << "the introduction changed";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog was left open";
        EXPECT_EQ(answerer.seen.size(), 1 + 14 * reveals) << "dialogs outside a reveal";
        if (quit) {
            EXPECT_FALSE(Form1->Enabled()) << "the test window came back after Quitter";
            EXPECT_TRUE(driver::Shows(Form2));
            EXPECT_TRUE(Answers() == locked) << "an answer changed after Quitter";
        }
    }

    // ------------------------------------------------------------ the events

    void Step()
    {
        if (!quit)
            return Before();
        if (!Form2->Button1->Visible())
            return DuringSlide();
        return AfterSlide();
    }

    struct Action {
        const char *name;
        int weight;
        void (Episode::*run)();
    };

    void Choose(const std::vector<Action> &actions)
    {
        int total = 0;
        for (const Action &action : actions)
            total += action.weight;
        int pick = random.Below(total);
        for (const Action &action : actions) {
            if (pick < action.weight) {
                watchdog.Step(tally.events, action.name);
                this->action = action.name;
                SCOPED_TRACE(std::string("event ") + std::to_string(tally.events) + ": " + action.name);
                (this->*action.run)();
                return;
            }
            pick -= action.weight;
        }
    }

    void Before()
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

    // Only the locked test window is touched while the banner slides: what
    // the About window shows then depends on the clock, not on the seed.
    void DuringSlide()
    {
        static const std::vector<Action> actions = {
            {"type into the locked window", 6, &Episode::TypeIntoTestWindow},
            {"click the locked window", 6, &Episode::ClickTestWindow},
            {"wait for Ciao!", 2, &Episode::WaitForCiao},
            {"close About during the slide", 2, &Episode::CloseAbout},
        };
        Choose(actions);
    }

    void AfterSlide()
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

    // Keys go where the window system sends them, the window with focus,
    // unless an event aims them at one window. Asked again for every key: a
    // key can close the window that had it.
    QWindow *KeyWindow() const
    {
        if (aimed)
            return aimed;
        QWindow *focused = QGuiApplication::focusWindow();
        return focused ? focused : WidgetOf(Form1)->windowHandle();
    }

    class Aim {
    public:
        Aim(Episode &episode, QWidget *window) : episode(episode) { episode.aimed = window->windowHandle(); }
        ~Aim() { episode.aimed = nullptr; }

    private:
        Episode &episode;
    };

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(KeyWindow(), key, modifiers);
    }

    // A code point as a keyboard sends it: the keys that have a code use it.
    void TypeCodePoint(char32_t c)
    {
        const QString text = QString::fromUcs4(&c, 1);
        Qt::Key key = Qt::Key_unknown;
        if (c == U'\t')
            key = Qt::Key_Tab;
        else if (c == U'\n' || c == U'\r')
            key = Qt::Key_Return;
        else if (c == 0x08)
            key = Qt::Key_Backspace;
        else if (c == 0x1B)
            key = Qt::Key_Escape;
        else if (c == 0x7F)
            key = Qt::Key_Delete;
        else if (c == U' ')
            key = Qt::Key_Space;
        else if (c < 0x80 && QChar(c).isLetterOrNumber())
            key = Qt::Key(QChar(c).toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, KeyWindow(), key, text, Qt::NoModifier);
    }

    void Type()
    {
        // As many keys into a field holding a megabyte as into an empty one:
        // each lays out only what shows.
        const int count = random.Between(1, 12);
        for (int i = 0; i < count; ++i)
            TypeCodePoint(CodePoint(random));
    }

    void TypeIntoTestWindow()
    {
        Aim aim(*this, WidgetOf(Form1));
        Type();
    }

    // Text committed by an input method, sometimes after a composition.
    void InputMethod()
    {
        QObject *target = QGuiApplication::focusObject();
        if (!target)
            return;
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(target, &query);
        if (!query.value(Qt::ImEnabled).toBool())
            return;
        if (random.Chance(50)) {
            QInputMethodEvent compose(Text(random, random.Between(1, 6), false), {});
            QCoreApplication::sendEvent(target, &compose);
        }
        QInputMethodEvent commit;
        commit.setCommitString(random.Chance(10) ? QString() : Text(random, random.Between(1, 20), false));
        QCoreApplication::sendEvent(target, &commit);
    }

    void PasteText(const QString &text, bool replace)
    {
        QGuiApplication::clipboard()->setText(text);
        // Fields grow with each paste; a megabyte replaces what is there, so
        // that none grows past it.
        if (replace || text.size() > 10000)
            Key(Qt::Key_A, Qt::ControlModifier);
        if (random.Chance(80))
            Key(Qt::Key_V, Qt::ControlModifier);
        else
            Key(Qt::Key_Insert, Qt::ShiftModifier);
    }

    void Paste()
    {
        const QString text = Text(random, PasteLength(random), true);
        if (text.size() >= 100000)
            ++tally.megabytes;
        PasteText(text, random.Chance(20));
    }

    void EditingKey()
    {
        struct Combination {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        static const std::vector<Combination> keys = {
            {Qt::Key_Backspace, {}},  {Qt::Key_Delete, {}},     {Qt::Key_Left, {}},
            {Qt::Key_Right, {}},      {Qt::Key_Home, {}},       {Qt::Key_End, Qt::ShiftModifier},
            {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier},
            {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier},
            {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
            {Qt::Key_Backspace, Qt::ControlModifier}, {Qt::Key_Space, {}},
            {Qt::Key_Return, {}},     {Qt::Key_Enter, Qt::KeypadModifier},
            {Qt::Key_Escape, {}},     {Qt::Key_F4, Qt::AltModifier}, {Qt::Key_Menu, {}},
        };
        const Combination &c = random.Pick(keys);
        Key(c.key, c.modifiers);
    }

    void TabKey()
    {
        if (random.Chance(70))
            Key(Qt::Key_Tab);
        else
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
    }

    // A click somewhere on `target`, through its window as the window system
    // delivers it: hidden, covered or blocked controls are not reached.
    void ClickIn(QWidget *target)
    {
        QWidget *window = target->window();
        if (!window->windowHandle())
            return;
        const QPoint local(random.Below(std::max(1, target->width())), random.Below(std::max(1, target->height())));
        const QPoint at = target->mapTo(window, local);
        const int kind = random.Below(100);
        const Qt::MouseButton button = kind < 80 ? Qt::LeftButton : kind < 93 ? Qt::RightButton : Qt::MiddleButton;
        const Qt::KeyboardModifiers modifiers = random.Chance(10) ? Qt::ShiftModifier : Qt::NoModifier;
        if (random.Chance(10))
            QTest::mouseDClick(window->windowHandle(), button, modifiers, at);
        else
            QTest::mouseClick(window->windowHandle(), button, modifiers, at);
    }

    QWidget *AnyControl(TForm *form)
    {
        std::vector<QWidget *> widgets{WidgetOf(form)};
        for (TComponent *component : form->Components())
            if (auto *control = dynamic_cast<TControl *>(component))
                widgets.push_back(WidgetOf(control));
        return random.Pick(widgets);
    }

    void ClickTestWindow()
    {
        // Fields and buttons more often than the rest.
        const int kind = random.Below(100);
        if (kind < 45)
            ClickIn(WidgetOf(Field(random.Between(1, 11))));
        else if (kind < 50)
            ClickIn(WidgetOf(Form1->Button1));
        else
            ClickIn(AnyControl(Form1));
    }

    void ClickAbout() { ClickIn(AnyControl(Form2)); }

    void Press(TButton *button)
    {
        // A click meant for the button would only close an open menu.
        if (QApplication::activePopupWidget())
            Key(Qt::Key_Escape);
        QWidget *widget = WidgetOf(button);
        if (random.Chance(85)) {
            QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                              widget->mapTo(widget->window(), widget->rect().center()));
            return;
        }
        // From the keyboard: focus on the button, then Space.
        widget->setFocus(Qt::TabFocusReason);
        Aim aim(*this, widget->window());
        Key(Qt::Key_Space);
    }

    void ClickSuite() { Press(Form1->Button1); }

    // Fills the fields one stage needs and empties one the next stage needs,
    // with real clicks and keys, then presses Suite.
    void FillStage()
    {
        if (QApplication::activePopupWidget())
            Key(Qt::Key_Escape);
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
        Aim aim(*this, WidgetOf(Form1));
        QWindow *window = WidgetOf(Form1)->windowHandle();
        for (int n : fill) {
            if (!Field(n)->Text().IsEmpty() && random.Chance(80))
                continue;
            ClickIn(WidgetOf(Field(n)));
            if (QApplication::activePopupWidget())
                Key(Qt::Key_Escape);
            PasteText(Text(random, random.Between(1, 8), true), random.Chance(50));
        }
        for (int n : empty) {
            QTest::mouseClick(window, Qt::LeftButton, {}, WidgetOf(Field(n))->mapTo(WidgetOf(Form1), QPoint(5, 5)));
            Key(Qt::Key_A, Qt::ControlModifier);
            Key(Qt::Key_Delete);
        }
        ClickSuite();
    }

    void Wait() { QTest::qWait(random.Between(0, 30)); }

    void Quitter() { Press(Form1->Button2); }

    void WaitForCiao()
    {
        EXPECT_TRUE(driver::WaitFor([] { return Form2->Button1->Visible(); })) << "Ciao! never showed";
    }

    void Ciao()
    {
        Press(Form2->Button1);
        EXPECT_TRUE(Application->Terminated()) << "Ciao! did not end the program";
    }

    void End(int way, const char *name)
    {
        watchdog.Step(tally.events, name);
        driver::CloseLikeWindowManager(way == 1 ? static_cast<TForm *>(Form2) : Form1);
        EXPECT_TRUE(Application->Terminated()) << name << " did not end the program";
        ++tally.endings[way == 2 && used >= budget ? 3 : way];
    }

    void CloseAbout() { End(1, "close About"); }
    void CloseTestWindow() { End(2, "close the test window"); }

    Random &random;
    Tally &tally;
    Watchdog &watchdog;
    const int budget;
    DialogAnswerer answerer;
    QTimer driver;
    QTimer rescuer;
    QPointer<QWindow> aimed;
    QPointer<QWidget> stuck;
    QElapsedTimer since;
    const char *action = "start-up";
    bool started = false;
    bool inSuite = false;
    bool quit = false;
    int used = 0;
    std::size_t reveals = 0;
    QString memo1;
    QStringList locked;
};

} // namespace

TEST(Monkey, RandomEventsLeaveTheProgramConsistent)
{
    const QByteArray seedText = qgetenv("VEROLUNE_MONKEY_SEED");
    bool ok = false;
    std::uint64_t seed = seedText.toULongLong(&ok);
    if (!ok)
        seed = defaultSeed;
    int events = qEnvironmentVariableIntValue("VEROLUNE_MONKEY_EVENTS", &ok);
    if (!ok || events <= 0)
        events = defaultEvents;
    SCOPED_TRACE("replay with VEROLUNE_MONKEY_SEED=" + std::to_string(seed) +
                 " VEROLUNE_MONKEY_EVENTS=" + std::to_string(events));
    // Said first too, so that a crash log carries it.
    std::printf("monkey: VEROLUNE_MONKEY_SEED=%llu VEROLUNE_MONKEY_EVENTS=%d\n", static_cast<unsigned long long>(seed),
                events);
    std::fflush(stdout);

    Random random(seed);
    Tally tally;
    Watchdog watchdog(seed);
    while (tally.events < events && !HasFailure()) {
        Episode episode(random, tally, watchdog, std::min(events - tally.events, 100 + random.Below(900)));
        episode.Run();
    }

    std::printf("monkey: seed %llu, %d events in %d runs; Suite: %d no stage, %d A, %d B, %d C, %d reveals; "
                "dialogs by OK %d, Enter %d, Escape %d, close box %d; ended by Ciao! %d, closing About %d, "
                "closing the test window %d, running out %d; %d pastes of 100000 units or more\n",
                static_cast<unsigned long long>(seed), tally.events, tally.episodes, tally.suite[0], tally.suite[1],
                tally.suite[2], tally.suite[3], tally.suite[4], tally.dismissed[0], tally.dismissed[1],
                tally.dismissed[2], tally.dismissed[3], tally.endings[0], tally.endings[1], tally.endings[2],
                tally.endings[3], tally.megabytes);
    // A run long enough to mean something has been through every stage.
    if (events >= 1000 && !HasFailure()) {
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_GT(tally.suite[kind], 0) << "Suite outcome " << kind << " never happened";
        EXPECT_GE(tally.episodes, 2);
    }
}
