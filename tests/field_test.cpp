// The fields' widget on Qt, which lays out only what shows: it must do all
// the toolkit's own line edit does, with keys, input methods, its menu,
// screen readers and right-to-left text, and show the right part of a text
// of any length.
#include "support/FieldState.h"
#include "support/Rows.h"
#include "support/Program.h"
#include "support/qt/FieldMenu.h"
#include "support/qt/QtDriver.h"

#include "app/Unit1.h"

#include "vcl/StdCtrls.h"
#include "vcl/qt/QtEditWidget.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <string>
#include <vector>

using namespace vcl;
using vcl::qt::EditWidget;

namespace {

using FieldTest = ProgramTest;

EditWidget *Widget(int field)
{
    auto *widget = dynamic_cast<EditWidget *>(WidgetOf(Field(field)));
    widget->setFocus();
    return widget;
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char *text = ""; // what the key types, as the keyboard gives it
};

void Press(QWidget *widget, const Key &k)
{
    if (*k.text)
        QTest::sendKeyEvent(QTest::Click, widget, k.key, QString::fromUtf8(k.text), k.modifiers);
    else
        QTest::keyClick(widget, k.key, k.modifiers);
}

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;

struct KeysCase {
    const char *name, *text;
    int cursor;
    std::vector<Key> keys;
    const char *after;
};
const KeysCase keysCases[] = {
    {"Ctrl+A, then typing replaces it all", "Paul", 4, {{Qt::Key_A, ctrl}, {Qt::Key_M, {}, "M"}}, "M|"},
    {"Shift+Home selects back to the start", "Marie", 2, {{Qt::Key_Home, shift}}, "|Ma^rie"},
    {"Right ends a selection at its end", "Marie", 2, {{Qt::Key_Home, shift}, {Qt::Key_Right}}, "Ma|rie"},
    {"Ctrl+Right goes to the next word", "Anne Marie", 0, {{Qt::Key_Right, ctrl}}, "Anne |Marie"},
    {"Ctrl+Backspace deletes the word before", "Anne Marie", 10, {{Qt::Key_Backspace, ctrl}}, "Anne |"},
    {"Delete takes a whole cluster", "e\u0301x", 0, {{Qt::Key_Delete}}, "|x"},
    {"Ctrl+Z takes back a run of typing", "Luc", 3,
     {{Qt::Key_E, {}, "e"}, {Qt::Key_S, {}, "s"}, {Qt::Key_Z, ctrl}}, "Luc|"},
    {"Ctrl+Shift+Z gives it again", "Luc", 3,
     {{Qt::Key_E, {}, "e"}, {Qt::Key_Z, ctrl}, {Qt::Key_Z, ctrl | shift}}, "Luce|"},
    {"Ctrl+X then Ctrl+V puts it back", "Paul", 4, {{Qt::Key_A, ctrl}, {Qt::Key_X, ctrl}, {Qt::Key_V, ctrl}},
     "Paul|"},
    {"Right goes back through a Hebrew answer", "שלום", 4, {{Qt::Key_Right}}, "שלו|ם"},
    {"Left goes on through it", "שלום", 1, {{Qt::Key_Left}}, "של|ום"},
    {"Return is left to the window", "Paul", 4, {{Qt::Key_Return}}, "Paul|"},
};

class FieldKeys : public ProgramTest, public ::testing::WithParamInterface<KeysCase> {};

} // namespace

TEST_P(FieldKeys, EditAsTheToolkitsLineEditDoes)
{
    const KeysCase &c = GetParam();
    EditWidget *field = Widget(3);
    Field(3)->Text = c.text;
    field->Editor().MoveCursor(c.cursor);
    for (const Key &k : c.keys)
        Press(field, k);
    EXPECT_EQ(fields::Marked(field->Editor()), c.after);
    EXPECT_EQ(Field(3)->Text().ToUtf8(), fields::Plain(c.after)) << "the field's text is what shows";
}

INSTANTIATE_TEST_SUITE_P(Table, FieldKeys, ::testing::ValuesIn(keysCases), RowName());

TEST_F(FieldTest, InputMethodsComposeThenCommit)
{
    EditWidget *field = Widget(5);
    Field(5)->Text = "Zoe";
    // Being composed, the text shows but is not in the field yet.
    QInputMethodEvent compose(QStringLiteral("ni"), {});
    QApplication::sendEvent(field, &compose);
    EXPECT_EQ(Field(5)->Text(), "Zoe");
    EXPECT_EQ(field->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);

    const struct {
        const char *name, *commit;
        int replaceFrom, replaceLength;
        const char *after;
    } cases[] = {
        {"a commit goes in at the cursor", "你", 0, 0, "Zoe你|"},
        {"a commit may replace what is before it", "é", -2, 2, "Zoé|"},
        {"a commit keeps to one line", "a\nb", 0, 0, "Zoéa b|"},
    };
    for (const auto &c : cases) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.commit), c.replaceFrom, c.replaceLength);
        QApplication::sendEvent(field, &commit);
        EXPECT_EQ(fields::Marked(field->Editor()), c.after) << c.name;
    }
    EXPECT_EQ(field->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("Zoéa b"));

    // A megabyte: the input method is told of the text around the cursor
    // only, with the cursor where it is in that part.
    Field(5)->Text = String(std::u16string(1 << 20, u'x'));
    field->Editor().MoveCursor(500000);
    const QString around = field->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int at = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
    EXPECT_LT(around.size(), 5000);
    EXPECT_GT(at, 0);
    EXPECT_LT(at, around.size());
    EXPECT_EQ(field->inputMethodQuery(Qt::ImTextBeforeCursor).toString().size(), at);
}

namespace {

// A long answer is given to an input method only around the cursor: where
// it selects counts from the start of what it was given, and its commit
// replaces that and nothing far away.
std::u16string Digits()
{
    std::u16string digits;
    for (int i = 0; digits.size() < 100000; ++i)
        digits += u"x" + std::u16string(1, char16_t(u'0' + i % 10));
    return digits;
}

struct SelectCase {
    const char *name;
    std::u16string text;
    int cursor;
    int start, length; // of the selection, from the cursor as the input method is told of it
};
const SelectCase selectCases[] = {
    {"a short answer", u"Marie-Ève", 5, -3, 3},
    {"far into a long answer", Digits(), 60001, -3, 3},
    {"backwards, far into a long answer", Digits(), 60001, 0, -3},
};

class InputMethodSelection : public ProgramTest, public ::testing::WithParamInterface<SelectCase> {};

} // namespace

TEST_P(InputMethodSelection, IsWithinTheTextItWasGiven)
{
    const SelectCase &c = GetParam();
    EditWidget *field = Widget(4);
    Field(4)->Text = String(c.text);
    field->Editor().MoveCursor(c.cursor);
    const QString given = field->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int at = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
    const int from = at + std::min(c.start, c.start + c.length), to = at + std::max(c.start, c.start + c.length);
    QInputMethodEvent select(QString(), {{QInputMethodEvent::Selection, at + c.start, c.length, {}}});
    QApplication::sendEvent(field, &select);
    EXPECT_EQ(field->Editor().SelectionStart(), c.cursor - 3);
    EXPECT_EQ(field->Editor().SelectionEnd(), c.cursor);
    EXPECT_EQ(field->inputMethodQuery(Qt::ImCurrentSelection).toString(), given.mid(from, to - from));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("Z"));
    QApplication::sendEvent(field, &commit);
    std::u16string expected = c.text;
    expected.replace(std::size_t(c.cursor - 3), 3, u"Z");
    EXPECT_TRUE(Field(4)->Text().Units() == expected) << "only the selection gave way";
    EXPECT_EQ(field->Editor().Cursor(), c.cursor - 2);
}

INSTANTIATE_TEST_SUITE_P(Table, InputMethodSelection, ::testing::ValuesIn(selectCases), RowName());

namespace {

// Where a replacement starts counts from the cursor as the input method saw
// it, selection and all: the selection gives way only when the replacement
// covers it, or when there is no replacement.
std::string Times3000(const char *letter)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += letter;
    return text;
}
const std::string han = Times3000("가"), da = Times3000("다");

struct ReplaceCase {
    const char *name;
    std::string state; // the field's text, cursor | and anchor ^
    const char *commit;
    int replaceFrom, replaceLength;
    std::string after;
};
const ReplaceCase replaceCases[] = {
    {"a replacement that is the selection", "Marie ^Eve|", "Ève", -3, 3, "Marie Ève|"},
    {"a replacement that is a selection made backwards", "|Eve^ Marie", "Ève", 0, 3, "Ève| Marie"},
    {"a replacement wider than the selection", "Marie ^Eve|", "-Ève", -4, 4, "Marie-Ève|"},
    {"a replacement away from the selection", "^Marie| Eve", "É", 1, 1, "Marie É|ve"},
    {"a deletion that is the selection", "Marie ^Eve|", "", -3, 3, "Marie |"},
    {"no replacement: the commit replaces the selection", "Marie ^Eve|", "Ève", 0, 0, "Marie Ève|"},
    {"the selection far into a long answer", han + " ^한국| 나라" + da, "寒國", -2, 2, han + " 寒國| 나라" + da},
};

class InputMethodReplacement : public ProgramTest, public ::testing::WithParamInterface<ReplaceCase> {};

} // namespace

TEST_P(InputMethodReplacement, IsWhatItNamesWhateverIsSelected)
{
    const ReplaceCase &c = GetParam();
    EditWidget *field = Widget(4);
    fields::Load(field->Editor(), c.state.c_str());
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(c.commit), c.replaceFrom, c.replaceLength);
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(fields::Marked(field->Editor()), c.after);
    EXPECT_EQ(Field(4)->Text().ToUtf8(), fields::Plain(c.after)) << "the field's text is what shows";
}

INSTANTIATE_TEST_SUITE_P(Table, InputMethodReplacement, ::testing::ValuesIn(replaceCases), RowName());

TEST(FieldWidget, AnInputMethodFindsTheSelectionsAnchorWhereItIsDrawn)
{
    TLineEditor editor;
    EditWidget field(editor);
    field.resize(200, 24);
    editor.SetText("Marie-Ève");
    editor.Select(7, 0);
    // Asked before the field was ever laid out or shown.
    const QRect before = field.inputMethodQuery(Qt::ImAnchorRectangle).toRect();
    const auto anchorX = [&](int position) {
        const int cursor = editor.Cursor(), anchor = editor.Anchor();
        editor.MoveCursor(position);
        const int x = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        editor.Select(anchor, cursor);
        return x;
    };
    EXPECT_EQ(before.left(), anchorX(7));
    EXPECT_GT(before.left(), anchorX(0));

    // After a change and its undo, the anchor is where the text now puts it.
    editor.Type(u"M");
    ASSERT_TRUE(editor.Units() == u"Mve");
    field.inputMethodQuery(Qt::ImCursorRectangle);
    editor.Undo();
    ASSERT_EQ(editor.Anchor(), 7);
    EXPECT_EQ(field.inputMethodQuery(Qt::ImAnchorRectangle).toRect().left(), anchorX(7));
}

namespace {

struct DirectionCase {
    const char *name;
    Qt::LayoutDirection layout;
    const char *text;
    bool rightToLeft;
};
const DirectionCase directionCases[] = {
    {"empty, left to right", Qt::LeftToRight, "", false},
    {"empty, right to left", Qt::RightToLeft, "", true},
    {"French in a right-to-left layout", Qt::RightToLeft, "Noël", false},
    {"Hebrew in a left-to-right layout", Qt::LeftToRight, "שלום", true},
};

class FieldDirection : public ::testing::TestWithParam<DirectionCase> {};

} // namespace

TEST_P(FieldDirection, EmptyRunsTheWayItsLayoutDoesAndFilledAsItsText)
{
    const DirectionCase &c = GetParam();
    TLineEditor editor;
    EditWidget field(editor);
    field.resize(200, 24);
    field.setLayoutDirection(c.layout);
    editor.SetText(c.text);
    EXPECT_EQ(field.RightToLeft(), c.rightToLeft);
    // And it is drawn so: an empty field's cursor stands at its start.
    const QRect cursor = field.CursorRect();
    if (!*c.text) {
        EXPECT_EQ(cursor.center().x() > field.width() / 2, c.rightToLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FieldDirection, ::testing::ValuesIn(directionCases), RowName());

namespace {

// A key pressed with the cursor at `from` in `text`, and where it goes.
struct Step {
    const char *name;
    std::u16string text;
    int from;
    Key key;
    int to;
};

std::u16string Repeated(std::u16string_view piece, int times)
{
    std::u16string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const Step steps[] = {
    {"CtrlRightStepsOverAHyphenWithItsAccent", u"lui-\u0301m\u00eame", 3, {Qt::Key_Right, ctrl}, 5},
    {"CtrlLeftStepsBackOverIt", u"lui-\u0301m\u00eame", 5, {Qt::Key_Left, ctrl}, 3},
    {"CtrlRightGoesToTheNextWord", u"Anne Marie", 0, {Qt::Key_Right, ctrl}, 5},
    {"CtrlRightStopsAtPunctuation", u"Anne, Marie", 0, {Qt::Key_Right, ctrl}, 4},
    {"CtrlLeftGoesToTheStartOfTheWord", u"Anne Marie", 8, {Qt::Key_Left, ctrl}, 5},
    {"DevanagariVowelSignStaysWithItsConsonant", u"\u0915\u093f\u0924\u093e\u092c", 0, {Qt::Key_Right}, 2},
    {"ThaiMarksStayWithTheirLetter", u"\u0e17\u0e35\u0e48\u0e19", 0, {Qt::Key_Right}, 3},
    {"HangulJamoMakeOneSyllable", u"\u1112\u1161\u11ab\u1100\u1173\u11af", 0, {Qt::Key_Right}, 3},
    {"AnEmojiFamilyIsOneCharacter", u"\U0001F469\u200D\U0001F469\u200D\U0001F467x", 0, {Qt::Key_Right}, 8},
    {"BackOverAnEmojiFamily", u"x\U0001F469\u200D\U0001F469\u200D\U0001F467", 9, {Qt::Key_Left}, 1},
    {"ASkinToneStaysWithItsHand", u"\U0001F44D\U0001F3FDx", 4, {Qt::Key_Left}, 0},
    {"FlagsPairFromTheirStart", u"\U0001F1EB\U0001F1F7\U0001F1E8\U0001F1E6", 8, {Qt::Key_Left}, 4},
    {"TwoHundredMarksOnOneLetterAreOneCharacter", u"a" + Repeated(u"\u0301", 200) + u"b", 0, {Qt::Key_Right}, 201},
    {"BackOverThem", u"a" + Repeated(u"\u0301", 200) + u"b", 201, {Qt::Key_Left}, 0},
};

void PrintTo(const Step &step, std::ostream *out)
{
    *out << step.name;
}

class FieldSteps : public ProgramTest, public ::testing::WithParamInterface<Step> {};

} // namespace

TEST_P(FieldSteps, GoAsTheToolkitsBoundariesSay)
{
    const Step &c = GetParam();
    EditWidget *field = Widget(6);
    Field(6)->Text = String(c.text);
    field->Editor().MoveCursor(c.from);
    Press(field, c.key);
    EXPECT_EQ(field->Editor().Cursor(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Field, FieldSteps, ::testing::ValuesIn(steps),
                         [](const ::testing::TestParamInfo<Step> &info) { return std::string(info.param.name); });

TEST_F(FieldTest, AMegabyteOfMarksOnOneLetterIsSteppedThroughAndEdited)
{
    // No script stacks this many; the field still steps through them, in
    // pieces, and edits them as any text.
    std::u16string marks = u"a" + Repeated(u"\u0301", 1 << 20) + u"b";
    EditWidget *field = Widget(6);
    Field(6)->Text = String(marks);
    field->Editor().MoveCursor(0);
    QTest::keyClick(field, Qt::Key_Right);
    const int first = field->Editor().Cursor();
    EXPECT_GT(first, 1);
    EXPECT_LT(first, 100000);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(field->Editor().Cursor(), int(marks.size()) - 1) << "the last letter is a character of its own";
    QTest::keyClick(field, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(Field(6)->Text().Length(), int(marks.size()) + 1);
    EXPECT_FALSE(field->grab().isNull());
}

TEST_F(FieldTest, ANulPastedIsASpaceOnScreenInDialogsAndForScreenReaders)
{
    FillFields({1, 2, 3, 4, 5, 6, 7, 9, 10, 11});
    EditWidget *field = Widget(8);
    QApplication::clipboard()->setText(QString(reinterpret_cast<const QChar *>(u"x\0y"), 3));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Field(8)->Text(), "x y");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("x y"));
    EXPECT_EQ(accessible->textInterface()->characterCount(), 3);

    DialogAnswerer answerer;
    ClickSuite();
    int naming = 0;
    for (const SeenDialog &seen : answerer.seen) {
        EXPECT_EQ(seen.text.Units().find(u'\0'), std::u16string_view::npos) << seen.text;
        naming += seen.text.Units().find(u"x y") != std::u16string_view::npos;
    }
    EXPECT_GT(naming, 0) << "a message names the answer as the field shows it";
}

namespace {

struct MenuCase {
    const char *name, *text;
    bool selectAll, typed;
    std::vector<bool> enabled; // Annuler, Rétablir, Couper, Copier, Coller, Supprimer, Tout sélectionner
};
const MenuCase menuCases[] = {
    {"an empty field", "", false, false, {false, false, false, false, true, false, false}},
    {"a filled field", "Marie", false, false, {false, false, false, false, true, false, true}},
    {"all of it selected", "Marie", true, false, {false, false, true, true, true, true, false}},
    {"after typing", "Marie", false, true, {true, false, false, false, true, false, true}},
};

class FieldMenu : public ProgramTest, public ::testing::WithParamInterface<MenuCase> {};

} // namespace

TEST_P(FieldMenu, SpeaksTheToolkitsFrenchAndOffersWhatApplies)
{
    const MenuCase &c = GetParam();
    EditWidget *field = Widget(7);
    QApplication::clipboard()->setText(QStringLiteral("Paul"));
    const QStringList french = {"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"};
    Field(7)->Text = c.text;
    if (c.selectAll)
        field->SelectAll();
    if (c.typed)
        QTest::keyClick(field, Qt::Key_S, Qt::NoModifier);
    const std::unique_ptr<QMenu> menu(field->CreateStandardContextMenu());
    QStringList texts;
    std::vector<bool> enabled;
    for (QAction *action : menu->actions())
        if (!action->isSeparator()) {
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
            enabled.push_back(action->isEnabled());
        }
    EXPECT_EQ(texts, french);
    EXPECT_EQ(texts, FieldMenuTexts()) << "the toolkit's own line edit's words";
    EXPECT_EQ(enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldMenu, ::testing::ValuesIn(menuCases), RowName());

TEST_F(FieldTest, ScreenReadersReadAndEditTheField)
{
    EditWidget *field = Widget(3);
    Field(3)->Text = "Marie";
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("3.")) << "named by its label";
    EXPECT_TRUE(accessible->state().editable);
    QAccessibleTextInterface *text = accessible->textInterface();
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(editable, nullptr);
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, 5), QStringLiteral("Marie"));

    editable->insertText(5, QStringLiteral("-Ève"));
    EXPECT_EQ(Field(3)->Text(), "Marie-Ève") << "what a screen reader puts in is the field's";
    text->setSelection(0, 0, 5);
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    editable->deleteText(0, 6);
    EXPECT_EQ(Field(3)->Text(), "Ève");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Field(3)->Text(), "Marie-Ève") << "and undone like typing";

    // In a megabyte, a word is found near where it is asked for.
    std::u16string words;
    while (words.size() < (1u << 20))
        words += u"voeu étoile ";
    Field(3)->Text = String(words);
    int wordStart = 0, wordEnd = 0;
    const QString word = text->textAtOffset(600002, QAccessible::WordBoundary, &wordStart, &wordEnd);
    EXPECT_TRUE(word.startsWith(QStringLiteral("voeu"))) << word.toStdString();
    EXPECT_EQ(word, text->text(wordStart, wordEnd));
    EXPECT_LE(wordStart, 600002);
    EXPECT_GT(wordEnd, 600002);
    EXPECT_LT(wordEnd - wordStart, 20);
}

namespace {

// A megabyte of words.
std::u16string Words()
{
    std::u16string words;
    while (words.size() < (1u << 20))
        words += u"chanson amour ";
    return words;
}

struct LongTextCase {
    const char *name;
    Qt::Key key;
    int cursor;
};
const LongTextCase longTextCases[] = {
    {"End shows the end", Qt::Key_End, int(Words().size())},
    {"Home shows the start", Qt::Key_Home, 0},
};

class FieldLongText : public ProgramTest, public ::testing::WithParamInterface<LongTextCase> {};

} // namespace

TEST_P(FieldLongText, ShowsWhereTheCursorIs)
{
    const LongTextCase &c = GetParam();
    const std::u16string words = Words();
    EditWidget *field = Widget(8);
    QApplication::clipboard()->setText(QString::fromStdU16String(words));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Field(8)->Text().Length(), int(words.size()));
    QTest::keyClick(field, c.key);
    EXPECT_EQ(field->Editor().Cursor(), c.cursor);
    const QRect cursor = field->CursorRect();
    EXPECT_TRUE(field->rect().intersects(cursor)) << "the cursor is in sight";
    // What shows at the field's edges is near the cursor, and a click there
    // lands there.
    const int left = field->PositionAt(3), right = field->PositionAt(field->width() - 3);
    EXPECT_LE(left, c.cursor);
    EXPECT_GE(right, c.cursor);
    EXPECT_LT(right - left, 100);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
    EXPECT_GT(field->Editor().Cursor(), left);
    EXPECT_LT(field->Editor().Cursor(), right);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldLongText, ::testing::ValuesIn(longTextCases), RowName());

namespace {

struct RightToLeftCase {
    const char *name, *text;
    bool fromRight;
};
const RightToLeftCase rightToLeftCases[] = {
    {"Hebrew", "שלום", true},
    {"Arabic", "سلام", true},
    {"French", "Noël", false},
    {"Hebrew after a French word", "Noël שלום", false},
};

class FieldRightToLeft : public ProgramTest, public ::testing::WithParamInterface<RightToLeftCase> {};

} // namespace

TEST_P(FieldRightToLeft, AnswersStandAgainstTheRightEdge)
{
    const RightToLeftCase &c = GetParam();
    EditWidget *field = Widget(9);
    Field(9)->Text = c.text;
    const QRect first = field->CharacterRect(0);
    ASSERT_FALSE(first.isEmpty());
    if (c.fromRight)
        EXPECT_GT(first.right(), field->width() - 10) << "its first letter on the right";
    else
        EXPECT_LT(first.left(), 10) << "its first letter on the left";
}

INSTANTIATE_TEST_SUITE_P(Table, FieldRightToLeft, ::testing::ValuesIn(rightToLeftCases), RowName());

namespace {

// A blink repaints only the characters around the cursor; they must come
// out as the whole field draws them.
struct BlinkCase {
    const char *name;
    String text;
    int cursor;
};
const BlinkCase blinkCases[] = {
    {"a name", "Marie-Ève", 5},
    {"the middle of a megabyte", String(Words()), 500003},
    {"Hebrew", "שלום עולם", 4},
    {"a name with marks", "Zoe\u0308 Noe\u0308l", 4},
};

class FieldBlink : public ProgramTest, public ::testing::WithParamInterface<BlinkCase> {};

} // namespace

TEST_P(FieldBlink, DrawsWhatAWholeRepaintDraws)
{
    const BlinkCase &c = GetParam();
    EditWidget *field = Widget(10);
    Field(10)->Text = c.text;
    field->Editor().MoveCursor(c.cursor);
    const QImage whole = field->grab().toImage();
    QImage blink(whole);
    QPainter painter(&blink);
    const QRect cursor = field->CursorRect() & field->rect();
    field->render(&painter, cursor.topLeft(), QRegion(cursor));
    painter.end();
    int differ = 0;
    for (int y = cursor.top(); y <= cursor.bottom(); ++y)
        for (int x = cursor.left(); x <= cursor.right(); ++x)
            differ += whole.pixel(x, y) != blink.pixel(x, y);
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldBlink, ::testing::ValuesIn(blinkCases), RowName());
