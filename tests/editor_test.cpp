// The fields' editing, with no window system: what typing, pasting, deleting
// and undo leave in a field, where the cursor goes, and which part of a long
// text a field lays out.
#include "support/Rows.h"
#include "support/FieldState.h"

#include "vcl/LineEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using fields::Load;

namespace {

using Action = std::function<void(TLineEditor &)>;

} // namespace

namespace {

struct LineEditCase {
    const char *name, *before;
    Action act;
    const char *after;
};

const LineEditCase lineEditCases[] = {
    {"typing replaces the selection", "a^bc|d", [](TLineEditor &e) { e.Type(u"x"); }, "ax|d"},
    {"a pasted paragraph keeps every line, each break one space", "«|»",
     [](TLineEditor &e) { e.Insert(u"un\r\ndeux\ntrois\r"); }, "«un deux trois |»"},
    {"typed line breaks become spaces too", "a|", [](TLineEditor &e) { e.Type(u"\n"); }, "a |"},
    {"a NUL in a paste is a space, and what follows it stays", "|",
     [](TLineEditor &e) { e.Insert(std::u16string_view(u"x\0y", 3)); }, "x y|"},
    {"so are the other control characters, but a tab stays", "|",
     [](TLineEditor &e) { e.Insert(u"a\x1b[0m\tb\x7f"); }, "a [0m\tb\x7f|"},
    {"backspace takes the selection", "a^bc|d", [](TLineEditor &e) { e.Backspace(); }, "a|d"},
    {"backspace takes a whole surrogate pair", "a😀|b", [](TLineEditor &e) { e.Backspace(); }, "a|b"},
    {"backspace takes the last mark only", "e\u0301|", [](TLineEditor &e) { e.Backspace(); }, "e|"},
    {"delete takes a whole cluster", "|e\u0301x", [](TLineEditor &e) { e.Delete(); }, "|x"},
    {"delete takes a flag", "|🇫🇷🇨🇦", [](TLineEditor &e) { e.Delete(); }, "|🇨🇦"},
    {"delete at the end changes nothing", "ab|", [](TLineEditor &e) { EXPECT_FALSE(e.Delete()); }, "ab|"},
    {"backspace at the start changes nothing", "|ab", [](TLineEditor &e) { EXPECT_FALSE(e.Backspace()); },
     "|ab"},
    {"an empty paste over nothing changes nothing", "a|b", [](TLineEditor &e) { EXPECT_FALSE(e.Insert(u"")); },
     "a|b"},
    {"an empty paste over a selection deletes it", "^ab|c", [](TLineEditor &e) { e.Insert(u""); }, "|c"},
    {"a screen reader's replacement", "|abcd", [](TLineEditor &e) { e.Replace(1, 3, u"X\nY"); }, "aX Y|d"},
    {"a replacement past the end is clamped", "ab|", [](TLineEditor &e) { e.Replace(1, 99, u"Z"); }, "aZ|"},
    {"a double click takes the word", "Anne-Ma|rie Claire", [](TLineEditor &e) { e.SelectWordAt(e.Cursor()); },
     "Anne-^Marie| Claire"},
    {"a double click on the spaces after a word takes the word up to there", "un |  deux",
     [](TLineEditor &e) { e.SelectWordAt(e.Cursor()); }, "^un |  deux"},
    {"select all", "ab|c", [](TLineEditor &e) { e.SelectAll(); }, "^abc|"},
    {"a move collapses the selection", "^abc|", [](TLineEditor &e) { e.MoveCursor(1); }, "a|bc"},
    {"a move that extends keeps the anchor", "a^b|c", [](TLineEditor &e) { e.MoveCursor(3, true); }, "a^bc|"},
};

} // namespace

class LineEdit : public ::testing::TestWithParam<LineEditCase> {};

TEST_P(LineEdit, EditsStayOnOneLineWithTheCursorAfterThem)
{
    const LineEditCase &c = GetParam();
    TLineEditor editor;
    Load(editor, c.before);
    c.act(editor);
    EXPECT_EQ(fields::Marked(editor), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEdit, ::testing::ValuesIn(lineEditCases), RowName());

namespace {

struct CursorStepCase {
    const char *name, *text;
    int from;
    std::function<int(const TLineEditor &, int)> step;
    int to;
};

const CursorStepCase cursorStepCases[] = {
    {"next word skips the word and the spaces after it", "un deux  trois", 0,
     [](const TLineEditor &e, int p) { return e.NextWord(p); }, 3},
    {"next word from inside the spaces", "un deux  trois", 7,
     [](const TLineEditor &e, int p) { return e.NextWord(p); }, 9},
    {"previous word goes to the start of the word", "un deux  trois", 14,
     [](const TLineEditor &e, int p) { return e.PreviousWord(p); }, 9},
    {"previous word over spaces", "un deux  trois", 9,
     [](const TLineEditor &e, int p) { return e.PreviousWord(p); }, 3},
    {"punctuation ends a word", "Anne-Marie", 0, [](const TLineEditor &e, int p) { return e.NextWord(p); }, 4},
    {"punctuation is a word of its own", "Anne-Marie", 4,
     [](const TLineEditor &e, int p) { return e.NextWord(p); }, 5},
    {"next character over a surrogate pair", "😀x", 0,
     [](const TLineEditor &e, int p) { return e.NextCharacter(p); }, 2},
    {"next character over a joined family", "👩\u200D👧x", 0,
     [](const TLineEditor &e, int p) { return e.NextCharacter(p); }, 5},
    {"previous character over marks", "xe\u0301\u0302", 4,
     [](const TLineEditor &e, int p) { return e.PreviousCharacter(p); }, 1},
    {"previous character pairs flags from their start", "🇫🇷🇨🇦", 8,
     [](const TLineEditor &e, int p) { return e.PreviousCharacter(p); }, 4},
    {"no step past the end", "ab", 2, [](const TLineEditor &e, int p) { return e.NextCharacter(p); }, 2},
    {"no step before the start", "ab", 0, [](const TLineEditor &e, int p) { return e.PreviousWord(p); }, 0},
    {"next word takes a hyphen with its accent", "lui-\u0301m\u00eame", 3,
     [](const TLineEditor &e, int p) { return e.NextWord(p); }, 5},
    {"previous word takes them back", "lui-\u0301m\u00eame", 5,
     [](const TLineEditor &e, int p) { return e.PreviousWord(p); }, 3},
    {"next word stops after a marked letter", "Zoe\u0308 Marie", 0,
     [](const TLineEditor &e, int p) { return e.NextWord(p); }, 5},
};

} // namespace

class CursorStep : public ::testing::TestWithParam<CursorStepCase> {};

TEST_P(CursorStep, CursorStepsByCharacterAndWord)
{
    const CursorStepCase &c = GetParam();
    TLineEditor editor;
    editor.SetText(c.text);
    EXPECT_EQ(c.step(editor, c.from), c.to);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorStep, ::testing::ValuesIn(cursorStepCases), RowName());

namespace {

// Each row: a start, what is done, then the field after each undo, and
// after redoing everything again.
struct UndoStepCase {
    const char *name, *before;
    Action act;
    std::vector<const char *> undone;
    const char *redone;
};

const UndoStepCase undoStepCases[] = {
    {"a run of typing goes at once", "|",
     [](TLineEditor &e) {
         e.Type(u"M");
         e.Type(u"a");
         e.Type(u"x");
     },
     {"|"}, "Max|"},
    {"moving the cursor ends the run", "|",
     [](TLineEditor &e) {
         e.Type(u"ab");
         e.MoveCursor(0);
         e.Type(u"x");
     },
     {"|ab", "|"}, "x|ab"},
    {"backspaces go back together", "abc|",
     [](TLineEditor &e) {
         e.Backspace();
         e.Backspace();
     },
     {"abc|"}, "a|"},
    {"a paste is a step between the typing around it", "|",
     [](TLineEditor &e) {
         e.Type(u"a");
         e.Insert(u"PASTE");
         e.Type(u"b");
     },
     {"aPASTE|", "a|", "|"}, "aPASTEb|"},
    {"typing over a selection gives the selection back", "^Paul|",
     [](TLineEditor &e) {
         e.Type(u"M");
         e.Type(u"a");
     },
     {"^Paul|"}, "Ma|"},
    {"deleting a selection gives it back selected", "a^bc|d", [](TLineEditor &e) { e.Delete(); },
     {"a^bc|d"}, "a|d"},
    {"a screen reader's edit is a step", "ab|",
     [](TLineEditor &e) {
         e.Type(u"c");
         e.Replace(0, 1, u"Z");
     },
     {"abc|", "ab|"}, "Z|bc"},
};

} // namespace

class UndoStep : public ::testing::TestWithParam<UndoStepCase> {};

TEST_P(UndoStep, UndoTakesBackOneStepAtATime)
{
    const UndoStepCase &c = GetParam();
    TLineEditor editor;
    Load(editor, c.before);
    c.act(editor);
    for (const char *expected : c.undone) {
        EXPECT_TRUE(editor.Undo());
        EXPECT_EQ(fields::Marked(editor), expected);
    }
    EXPECT_FALSE(editor.CanUndo());
    while (editor.Redo()) {
    }
    EXPECT_EQ(fields::Marked(editor), c.redone);
}

INSTANTIATE_TEST_SUITE_P(Table, UndoStep, ::testing::ValuesIn(undoStepCases), RowName());

TEST(LineEditor, SomethingNewAfterAnUndoForgetsWhatCouldBeRedone)
{
    TLineEditor editor;
    editor.Type(u"abc");
    editor.Undo();
    editor.Type(u"x");
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_EQ(fields::Marked(editor), "x|");

    // The program's own text leaves nothing to undo.
    editor.SetText("Marie");
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_EQ(fields::Marked(editor), "Marie|");
}

TEST(LineEditor, TellsWhatEachChangeRemovedAndInserted)
{
    struct Told {
        int position;
        std::u16string removed;
        int inserted;
        bool byUser;
        bool operator==(const Told &) const = default;
    };
    std::vector<Told> told;
    TLineEditor editor;
    editor.OnChange = [&](const TLineEditor::TChange &c) {
        told.push_back({c.Position, std::u16string(c.Removed), c.Inserted, c.ByUser});
    };
    editor.SetText("Paul");
    editor.Select(0, 4);
    editor.Type(u"Luc");
    editor.Backspace();
    editor.Undo();
    const std::vector<Told> expected = {
        {0, u"", 4, false}, {0, u"Paul", 3, true}, {2, u"c", 0, true}, {2, u"", 1, true}};
    EXPECT_EQ(told.size(), expected.size());
    for (std::size_t i = 0; i < std::min(told.size(), expected.size()); ++i)
        EXPECT_TRUE(told[i] == expected[i]) << "change " << i;
}

namespace {

// A long text of words, and one long word of emoji.
const std::u16string &Words()
{
    static const std::u16string words = [] {
        std::u16string made;
        while (made.size() < 100000)
            made += u"chanson ";
        return made;
    }();
    return words;
}

const std::u16string &Emoji()
{
    static const std::u16string emoji = [] {
        std::u16string made;
        while (made.size() < 100000)
            made += u"😀";
        return made;
    }();
    return emoji;
}

struct SpanCase {
    const char *name;
    const std::u16string &(*text)();
    int position, before, after;
};

const SpanCase spanCases[] = {
    {"in the middle of words", Words, 50003, 64, 64},
    {"at the start", Words, 0, 64, 64},
    {"at the end", Words, 100000, 64, 64},
    {"in one long word", Emoji, 50000, 64, 64},
    {"on the low half of a pair", Emoji, 50001, 64, 64},
};

} // namespace

class LaidOutPart : public ::testing::TestWithParam<SpanCase> {};

TEST_P(LaidOutPart, LaysOutOnlyNearTheCursorAndNeverInsideACharacter)
{
    const SpanCase &c = GetParam();
    TLineEditor editor;
    editor.SetText(String(c.text()));
    const TTextSpan span = editor.SpanAround(c.position, c.before, c.after);
    EXPECT_LE(span.From, c.position);
    EXPECT_GE(span.To, c.position);
    EXPECT_GE(span.From, c.position - c.before - 64);
    EXPECT_LE(span.To, c.position + c.after + 64);
    EXPECT_TRUE(span.From == std::max(0, c.position - c.before) || span.From == 0 ||
                editor.NextCharacter(editor.PreviousCharacter(span.From)) == span.From)
        << "starts inside a character at " << span.From;
    EXPECT_TRUE(span.To == editor.Length() || editor.NextCharacter(editor.PreviousCharacter(span.To)) == span.To)
        << "ends inside a character at " << span.To;
}

INSTANTIATE_TEST_SUITE_P(Table, LaidOutPart, ::testing::ValuesIn(spanCases), RowName());

TEST(FieldView, LaysOutEnoughToFillTheField)
{
    // Every unit five pixels wide; the field 100 pixels.
    const auto measure = [](const TLineEditor &e) {
        return [&e](TTextSpan span) {
            return field::TMeasure{5.0 * (e.Cursor() - span.From), 5.0 * span.Length()};
        };
    };
    std::u16string longText(100000, u'a');
    TLineEditor editor;
    editor.SetText(String(longText));
    editor.MoveCursor(50000);
    const TTextSpan span = field::LayOutAround(editor, 100, false, measure(editor));
    EXPECT_GE(5 * (50000 - span.From), 100) << "a field's width on the left";
    EXPECT_GE(5 * (span.To - 50000), 100) << "and on the right";
    EXPECT_LT(span.Length(), 1000) << "and not much more";
    EXPECT_TRUE(field::Serves(span, 50000, editor.Length()));
    EXPECT_FALSE(field::Serves(span, span.To, editor.Length())) << "at its edge, where the text goes on";
    EXPECT_FALSE(field::Serves({0, 10}, 5, 11)) << "a short text is laid out whole";

}

namespace {

struct ScrollCase {
    const char *name;
    int scrolled, cursorX, natural;
    TTextSpan span;
    int length;
    bool rightToLeft;
    int expected;
};

// A field 100 pixels wide.
const ScrollCase scrollCases[] = {
    {"a short text fits: no scroll", 30, 40, 50, {0, 10}, 10, false, 0},
    {"right to left it stands against the right", 0, 40, 50, {0, 10}, 10, true, -48},
    {"the cursor past the right edge", 0, 300, 1000, {0, 200}, 200, false, 201},
    {"the cursor past the left edge", 250, 120, 1000, {0, 200}, 200, false, 120},
    {"the cursor in sight: no scroll", 250, 300, 1000, {0, 200}, 200, false, 250},
    {"the text's end kept at the right edge", 950, 990, 1000, {100, 300}, 300, false, 902},
    {"a span's end where the text goes on is not", 950, 990, 1000, {100, 300}, 900, false, 950},
};

} // namespace

class FieldScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(FieldScroll, OnlyToKeepTheCursorInSight)
{
    const ScrollCase &c = GetParam();
    EXPECT_EQ(field::Scroll(c.scrolled, c.cursorX, c.natural, 100, c.span, c.length, c.rightToLeft), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldScroll, ::testing::ValuesIn(scrollCases), RowName());

namespace {

// A message splicing a field's text into its own words isolates the text by
// these marks, however the field was filled.
const std::vector<String::TInputRun> whole = {{0, 5}};

struct InputCase {
    const char *name;
    Action act;
    std::vector<String::TInputRun> marks;
};

const InputCase inputCases[] = {
    {"set by the program", [](TLineEditor &e) { e.SetText("Marie"); }, whole},
    {"typed", [](TLineEditor &e) { e.Type(u"Marie"); }, whole},
    {"pasted into the middle", [](TLineEditor &e) {
         e.SetText("Mie");
         e.MoveCursor(1);
         e.Insert(u"ar");
     }, whole},
    {"undone back to nothing", [](TLineEditor &e) {
         e.Type(u"Marie");
         e.Undo();
     }, {}},
};

} // namespace

class FieldInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(FieldInput, IsMarkedAsTheUsersInputWhateverSetIt)
{
    TLineEditor editor;
    GetParam().act(editor);
    EXPECT_EQ(editor.Text().InputRuns(), GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldInput, ::testing::ValuesIn(inputCases), RowName());

TEST(LineEditor, ReplacingKeepsTheInputMarksToWhatStays)
{
    // Replacing inside a marked text keeps the marks to what stays, and
    // takes in what comes where they meet.
    String spliced = "Vous aimez " + String("Paul").AsInput() + " !";
    spliced.Replace(11, 4, u"Marie");
    EXPECT_EQ(spliced.InputRuns(), (std::vector<String::TInputRun>{{11, 5}}));
    spliced.Replace(0, 5, u"Tu");
    EXPECT_EQ(spliced.InputRuns(), (std::vector<String::TInputRun>{{8, 5}}));
}
