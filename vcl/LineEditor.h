// What a one-line field does with its text, whichever window system draws
// it: the text, the cursor and the selection, undo and redo, the one-line
// rule for whatever comes in, and which part of a long text is worth laying
// out. A backend lays out and draws only that part and turns keys, clicks,
// input methods and screen readers into these calls, so that a field holding
// a whole document answers as fast as one holding a name: nothing here costs
// more than copying the text once, and most of it far less.
#pragma once

#include "System.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Where the cursor may stop: between grapheme clusters, and where a word
// step goes. A backend gives the window system's own rules; these defaults
// know surrogate pairs, combining marks, joiners and variation selectors,
// and step words as the toolkits' line edits do (a word, or a run of
// punctuation, and the spaces after it), a whole character at a time. Only
// the text near `position` is ever looked at.
class TTextBoundaries {
public:
    virtual ~TTextBoundaries() = default;
    virtual int NextCharacter(std::u16string_view text, int position) const;
    virtual int PreviousCharacter(std::u16string_view text, int position) const;
    virtual int NextWord(std::u16string_view text, int position) const;
    virtual int PreviousWord(std::u16string_view text, int position) const;
};

// Line breaks (CR, LF, CR LF) as one space each, and every other control
// character that cannot be shown (NUL among them; the tab stays) as a space
// too: what a one-line field keeps of a pasted paragraph. What the field
// shows, what a dialog joins and what a screen reader reads are then alike,
// and nothing after a NUL is lost.
std::u16string OneLine(std::u16string_view text);

// `text` from `from` to `to`.
struct TTextSpan {
    int From = 0;
    int To = 0;
    int Length() const { return To - From; }
    friend bool operator==(const TTextSpan &, const TTextSpan &) = default;
};

class TLineEditor {
public:
    explicit TLineEditor(const TTextBoundaries *boundaries = nullptr);
    // The rules the cursor follows; null for the defaults.
    void SetBoundaries(const TTextBoundaries *rules);

    // Told after each change of the text: `removed` was at `position` and
    // `inserted` units now stand there instead. `byUser` is false for the
    // program's own SetText.
    struct TChange {
        int Position = 0;
        std::u16string_view Removed;
        int Inserted = 0;
        bool ByUser = true;
    };
    std::function<void(const TChange &)> OnChange;
    // Told when the cursor or the selection moved without the text changing.
    std::function<void()> OnCursor;

    const String &Text() const { return text; }
    std::u16string_view Units() const { return text.Units(); }
    int Length() const { return text.Length(); }
    int Cursor() const { return cursor; }
    int Anchor() const { return anchor; }
    int SelectionStart() const { return cursor < anchor ? cursor : anchor; }
    int SelectionEnd() const { return cursor < anchor ? anchor : cursor; }
    bool HasSelection() const { return cursor != anchor; }
    bool AllSelected() const { return Length() > 0 && SelectionStart() == 0 && SelectionEnd() == Length(); }
    std::u16string SelectedText() const;

    // The program's text, kept as it is: the cursor goes to its end and
    // nothing is left to undo. Whatever set it, a field's text is the
    // user's input (String::InputRuns).
    void SetText(String value);

    // Moves the cursor; with `extend` the selection runs from its anchor to
    // the new place. A move ends the step being typed.
    void MoveCursor(int position, bool extend = false);
    void Select(int from, int to); // the cursor ends at `to`
    void SelectAll();
    // The word under `position` (or the spaces there), as a double click takes it.
    void SelectWordAt(int position);

    // Where the arrow keys go from `position`, in the text's own order:
    // to the next or previous character, or to the start of the next or the
    // previous word.
    int NextCharacter(int position) const;
    int PreviousCharacter(int position) const;
    int NextWord(int position) const;
    int PreviousWord(int position) const;

    // The user's editing; each returns whether the text changed. Whatever
    // comes in keeps to one line, and replaces the selection.
    // Typing goes on the step typed just before, so that undo takes back a
    // run of typing at once.
    bool Type(std::u16string_view typed);
    // A paste, a drop or an input method's replacement: a step of its own.
    bool Insert(std::u16string_view inserted);
    // The selection, or else the code point before the cursor.
    bool Backspace();
    // The selection, or else the character after the cursor.
    bool Delete();
    bool DeleteSelection();
    // From `from` to `to` replaced by `inserted`, as a screen reader edits:
    // a step of its own; the cursor ends after what came in.
    bool Replace(int from, int to, std::u16string_view inserted);
    // Ends the step being typed: what is typed next is undone apart.
    void Separate() { separated = true; }

    bool CanUndo() const { return done > 0; }
    bool CanRedo() const { return done < int(history.size()); }
    bool Undo();
    bool Redo();

    // The part of the text worth laying out to show `position`: `before`
    // units before it and `after` after it where the text has them, ended
    // at a space when one is near and never inside a character.
    TTextSpan SpanAround(int position, int before, int after) const;

private:
    enum class Kind { Typing, Backspace, Delete, Other };
    // One undo step: `removed` gave way to `insertedLength` units at
    // `position`. What was inserted stays in the text, so the step keeps a
    // copy of it only while it is undone.
    struct Step {
        Kind kind = Kind::Other;
        int position = 0;
        std::u16string removed;
        int insertedLength = 0;
        std::u16string undoneText;
        int cursorBefore = 0, anchorBefore = 0;
        int cursorAfter = 0, anchorAfter = 0;
    };

    int Clamp(int position) const;
    // Replaces [from, to) by `inserted`, records it as a step of `kind`
    // (merged with the last when it continues it) and tells OnChange.
    bool Edit(Kind kind, int from, int to, std::u16string_view inserted);
    void Apply(int position, int removedLength, std::u16string_view inserted, int newCursor, int newAnchor);
    bool IsSpace(int position) const;

    const TTextBoundaries *boundaries;
    String text;
    int cursor = 0;
    int anchor = 0;
    std::vector<Step> history;
    int done = 0; // steps applied; those after it are undone, ready to redo
    bool separated = true;
};

// For a field that lays out only the part of its text that shows: which
// part, and how far it is scrolled. The backend lays spans out and measures
// them; these keep both backends' fields alike.
namespace field {

// Texts up to this long are laid out whole, as a toolkit's own line edit
// lays them out; longer ones only around the cursor.
inline constexpr int WholeText = 4096;

// What the backend measured of a span it laid out: where the cursor stands
// in it, and how wide all of it is.
struct TMeasure {
    double CursorX = 0;
    double Width = 0;
};

// Whether `span`, laid out, still serves a cursor at `cursor` in a text of
// `length` units: the cursor is in it, away from any edge where the text
// goes on.
bool Serves(TTextSpan span, int cursor, int length);

// Lays out spans around the cursor (through `layOut`) until a field
// `width` pixels wide is filled on both sides of it wherever the text goes
// on, however it scrolls; the whole text when it is short. Returns the span
// laid out last, which the backend keeps.
TTextSpan LayOutAround(const TLineEditor &editor, double width, bool rightToLeft,
                       const std::function<TMeasure(TTextSpan)> &layOut);

// How far the laid-out span is scrolled left so that the cursor shows, as
// a toolkit's line edit scrolls: no further than keeps the cursor in sight,
// aligned when the whole text fits, and kept against an edge only where the
// text ends.
int Scroll(int scrolled, int cursorX, double naturalWidth, int width, TTextSpan span, int length, bool rightToLeft);

// Where `position` is once `change` is made.
int Follow(int position, const TLineEditor::TChange &change);

} // namespace field

} // namespace vcl
