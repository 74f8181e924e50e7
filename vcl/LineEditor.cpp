#include "LineEditor.h"

#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vcl {

namespace {

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// The code point at `i`, and how many units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t i, int &size)
{
    size = 1;
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
        size = 2;
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    return text[i];
}

// Where the code point ending at `i` starts.
int CodePointStart(std::u16string_view text, int i)
{
    return i >= 2 && IsLow(text[std::size_t(i) - 1]) && IsHigh(text[std::size_t(i) - 2]) ? i - 2 : i - 1;
}

bool Extends(char32_t c)
{
    // Marks, joiners, variation selectors and skin tones stay with what
    // they follow.
    return IsCombiningMark(c) || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool IsRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

constexpr int nearSpace = 64; // how far a span looks for a space to end at

bool IsSpaceUnit(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000' || (c >= u'\u2000' && c <= u'\u200A') ||
           c == u'\u202F' || c == u'\u205F' || c == u'\u1680';
}

bool IsWordSeparatorUnit(char16_t c)
{
    // The punctuation that ends a word for Ctrl+arrow, as the toolkit has it.
    static constexpr std::u16string_view separators = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return separators.find(c) != std::u16string_view::npos;
}

} // namespace

int TTextBoundaries::NextCharacter(std::u16string_view text, int position) const
{
    const int n = int(text.size());
    if (position >= n)
        return n;
    int size;
    const char32_t first = CodePointAt(text, std::size_t(position), size);
    int i = position + size;
    bool joined = false;
    while (i < n) {
        const char32_t c = CodePointAt(text, std::size_t(i), size);
        if (joined || Extends(c) || (IsRegionalIndicator(first) && IsRegionalIndicator(c) && i == position + 2)) {
            joined = c == 0x200D;
            i += size;
            continue;
        }
        break;
    }
    return i;
}

int TTextBoundaries::PreviousCharacter(std::u16string_view text, int position) const
{
    if (position <= 0)
        return 0;
    // The cluster that ends at or after `position` starts somewhere before
    // it; walk back over what extends, then forward to the last boundary.
    int start = CodePointStart(text, std::min(position, int(text.size())));
    for (int steps = 0; start > 0 && steps < 32; ++steps) {
        int size;
        const char32_t c = CodePointAt(text, std::size_t(start), size);
        const int before = CodePointStart(text, start);
        int beforeSize;
        const char32_t previous = CodePointAt(text, std::size_t(before), beforeSize);
        if (!Extends(c) && previous != 0x200D && !(IsRegionalIndicator(c) && IsRegionalIndicator(previous)))
            break;
        start = before;
    }
    int boundary = start;
    for (int next = NextCharacter(text, boundary); next < position; next = NextCharacter(text, next))
        boundary = next;
    return boundary;
}

// A character is a space or a separator by the code unit it starts with, so
// that a mark on a hyphen goes with the hyphen.
int TTextBoundaries::NextWord(std::u16string_view text, int position) const
{
    const int n = int(text.size());
    int i = std::clamp(position, 0, n);
    if (i >= n)
        return n;
    const auto at = [&](int p) { return text[std::size_t(p)]; };
    if (IsWordSeparatorUnit(at(i))) {
        while (i < n && IsWordSeparatorUnit(at(i)))
            i = NextCharacter(text, i);
    } else {
        while (i < n && !IsSpaceUnit(at(i)) && !IsWordSeparatorUnit(at(i)))
            i = NextCharacter(text, i);
    }
    while (i < n && IsSpaceUnit(at(i)))
        i = NextCharacter(text, i);
    return i;
}

int TTextBoundaries::PreviousWord(std::u16string_view text, int position) const
{
    int i = std::clamp(position, 0, int(text.size()));
    const auto before = [&](int p) { return text[std::size_t(PreviousCharacter(text, p))]; };
    while (i > 0 && IsSpaceUnit(before(i)))
        i = PreviousCharacter(text, i);
    if (i > 0 && IsWordSeparatorUnit(before(i))) {
        while (i > 0 && IsWordSeparatorUnit(before(i)))
            i = PreviousCharacter(text, i);
    } else {
        while (i > 0 && !IsSpaceUnit(before(i)) && !IsWordSeparatorUnit(before(i)))
            i = PreviousCharacter(text, i);
    }
    return i;
}

std::u16string OneLine(std::u16string_view text)
{
    std::u16string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the LF that follows stands for both
        line += c < u' ' && c != u'\t' ? u' ' : c;
    }
    return line;
}

namespace {

bool HasControl(std::u16string_view text)
{
    // A plain loop: a megabyte is looked through in a fraction of a millisecond.
    bool found = false;
    for (const char16_t c : text)
        found |= c < u' ' && c != u'\t';
    return found;
}

const TTextBoundaries defaultBoundaries;

} // namespace

TLineEditor::TLineEditor(const TTextBoundaries *boundaries)
    : boundaries(boundaries ? boundaries : &defaultBoundaries)
{
}

void TLineEditor::SetBoundaries(const TTextBoundaries *rules)
{
    boundaries = rules ? rules : &defaultBoundaries;
}

int TLineEditor::Clamp(int position) const
{
    return std::clamp(position, 0, Length());
}

std::u16string TLineEditor::SelectedText() const
{
    return std::u16string(Units().substr(std::size_t(SelectionStart()), std::size_t(SelectionEnd() - SelectionStart())));
}

void TLineEditor::SetText(String value)
{
    const String old = std::exchange(text, std::move(value));
    text.MarkAsInput();
    cursor = anchor = Length();
    history.clear();
    done = 0;
    separated = true;
    if (old != text && OnChange)
        OnChange({0, old.Units(), Length(), false});
}

void TLineEditor::MoveCursor(int position, bool extend)
{
    position = Clamp(position);
    if (position == cursor && (extend || anchor == cursor))
        return;
    if (position != cursor)
        separated = true;
    cursor = position;
    if (!extend)
        anchor = position;
    if (OnCursor)
        OnCursor();
}

void TLineEditor::Select(int from, int to)
{
    from = Clamp(from);
    to = Clamp(to);
    if (from == anchor && to == cursor)
        return;
    separated = true;
    anchor = from;
    cursor = to;
    if (OnCursor)
        OnCursor();
}

void TLineEditor::SelectAll()
{
    Select(0, Length());
}

bool TLineEditor::IsSpace(int position) const
{
    return IsSpaceUnit(text[position]);
}

int TLineEditor::NextCharacter(int position) const
{
    return boundaries->NextCharacter(Units(), Clamp(position));
}

int TLineEditor::PreviousCharacter(int position) const
{
    return boundaries->PreviousCharacter(Units(), Clamp(position));
}

int TLineEditor::NextWord(int position) const
{
    return boundaries->NextWord(Units(), Clamp(position));
}

int TLineEditor::PreviousWord(int position) const
{
    return boundaries->PreviousWord(Units(), Clamp(position));
}

void TLineEditor::SelectWordAt(int position)
{
    position = Clamp(position);
    int at = std::min(position + 1, Length());
    const int start = PreviousWord(at);
    int end = NextWord(start);
    while (end > position && end > start && IsSpace(end - 1))
        --end;
    Select(start, end);
}

void TLineEditor::Apply(int position, int removedLength, std::u16string_view inserted, int newCursor, int newAnchor)
{
    text.Replace(position, removedLength, inserted);
    text.MarkAsInput();
    cursor = newCursor;
    anchor = newAnchor;
}

bool TLineEditor::Edit(Kind kind, int from, int to, std::u16string_view inserted)
{
    from = Clamp(from);
    to = std::max(from, Clamp(to));
    if (from == to && inserted.empty())
        return false;
    std::u16string converted;
    if (HasControl(inserted)) {
        converted = OneLine(inserted);
        inserted = converted;
    }
    std::u16string removed(Units().substr(std::size_t(from), std::size_t(to - from)));
    const int cursorBefore = cursor, anchorBefore = anchor;
    const int length = int(inserted.size());
    Apply(from, to - from, inserted, from + length, from + length);
    // Steps undone are gone once something new is done.
    history.erase(history.begin() + done, history.end());
    Step *last = done > 0 && !separated ? &history.back() : nullptr;
    bool merged = false;
    if (last && last->kind == kind && last->undoneText.empty()) {
        if (kind == Kind::Typing && removed.empty() && from == last->position + last->insertedLength) {
            last->insertedLength += length;
            merged = true;
        } else if (kind == Kind::Backspace && last->insertedLength == 0 && to == last->position) {
            last->removed.insert(0, removed);
            last->position = from;
            merged = true;
        } else if (kind == Kind::Delete && last->insertedLength == 0 && from == last->position) {
            last->removed += removed;
            merged = true;
        }
    }
    const auto tell = [&](std::u16string_view gone) {
        if (OnChange)
            OnChange({from, gone, length, true});
    };
    if (merged) {
        last->cursorAfter = cursor;
        last->anchorAfter = anchor;
        tell(removed);
    } else {
        Step step{kind, from, std::move(removed), length, {}, cursorBefore, anchorBefore, cursor, anchor};
        history.push_back(std::move(step));
        done = int(history.size());
        tell(history.back().removed);
    }
    separated = kind == Kind::Other;
    return true;
}

bool TLineEditor::Type(std::u16string_view typed)
{
    // Typing over a selection starts a step of its own, which the rest of
    // the typing then continues.
    if (HasSelection())
        separated = true;
    return Edit(Kind::Typing, SelectionStart(), SelectionEnd(), typed);
}

bool TLineEditor::Insert(std::u16string_view inserted)
{
    if (inserted.empty() && !HasSelection())
        return false;
    separated = true;
    return Edit(Kind::Other, SelectionStart(), SelectionEnd(), inserted);
}

bool TLineEditor::DeleteSelection()
{
    if (!HasSelection())
        return false;
    separated = true;
    return Edit(Kind::Other, SelectionStart(), SelectionEnd(), {});
}

bool TLineEditor::Backspace()
{
    if (HasSelection())
        return DeleteSelection();
    if (cursor == 0)
        return false;
    return Edit(Kind::Backspace, CodePointStart(Units(), cursor), cursor, {});
}

bool TLineEditor::Delete()
{
    if (HasSelection())
        return DeleteSelection();
    if (cursor >= Length())
        return false;
    return Edit(Kind::Delete, cursor, NextCharacter(cursor), {});
}

bool TLineEditor::Replace(int from, int to, std::u16string_view inserted)
{
    separated = true;
    return Edit(Kind::Other, from, to, inserted);
}

bool TLineEditor::Undo()
{
    if (!CanUndo())
        return false;
    Step &step = history[std::size_t(--done)];
    step.undoneText = std::u16string(Units().substr(std::size_t(step.position), std::size_t(step.insertedLength)));
    Apply(step.position, step.insertedLength, step.removed, step.cursorBefore, step.anchorBefore);
    separated = true;
    if (OnChange)
        OnChange({step.position, step.undoneText, int(step.removed.size()), true});
    return true;
}

bool TLineEditor::Redo()
{
    if (!CanRedo())
        return false;
    Step &step = history[std::size_t(done++)];
    const std::u16string inserted = std::move(step.undoneText);
    step.undoneText.clear();
    Apply(step.position, int(step.removed.size()), inserted, step.cursorAfter, step.anchorAfter);
    separated = true;
    if (OnChange)
        OnChange({step.position, step.removed, step.insertedLength, true});
    return true;
}

TTextSpan TLineEditor::SpanAround(int position, int before, int after) const
{
    position = Clamp(position);
    const int n = Length();
    int from = std::max(0, position - std::max(0, before));
    int to = std::min(n, position + std::max(0, after));
    if (from > 0) {
        const int limit = std::max(0, from - nearSpace);
        int space = from;
        while (space > limit && !IsSpace(space))
            --space;
        from = IsSpace(space) ? space : PreviousCharacter(from + 1);
    }
    if (to < n) {
        const int limit = std::min(n, to + nearSpace);
        int space = to;
        while (space < limit && !IsSpace(space))
            ++space;
        to = space < n && IsSpace(space) ? space : NextCharacter(PreviousCharacter(to));
        to = std::max(to, position);
    }
    return {from, to};
}

namespace field {

namespace {

// How much is laid out on each side of the cursor to begin with (doubled
// while that does not fill the field), and how near the cursor may come to
// the end of what is laid out before the span moves with it: little more
// than shows, so that drawing a blinking cursor costs what it costs in a
// field holding a name.
constexpr int budget = 64;
constexpr int margin = 16;

} // namespace

bool Serves(TTextSpan span, int cursor, int length)
{
    if (length <= WholeText)
        return span == TTextSpan{0, length};
    if (cursor < span.From || cursor > span.To)
        return false;
    return (span.From == 0 || cursor - span.From >= margin) && (span.To == length || span.To - cursor >= margin);
}

TTextSpan LayOutAround(const TLineEditor &editor, double width, bool rightToLeft,
                       const std::function<TMeasure(TTextSpan)> &layOut)
{
    const int n = editor.Length(), cursor = editor.Cursor();
    if (n <= WholeText) {
        layOut({0, n});
        return {0, n};
    }
    int before = budget, after = budget;
    for (int tries = 0;; ++tries) {
        const TTextSpan span = editor.SpanAround(cursor, before, after);
        const TMeasure measured = layOut(span);
        // The visual left and right of the cursor, and whether the text goes
        // on past them.
        const bool moreOnLeft = rightToLeft ? span.To < n : span.From > 0;
        const bool moreOnRight = rightToLeft ? span.From > 0 : span.To < n;
        const bool leftShort = moreOnLeft && measured.CursorX < width;
        const bool rightShort = moreOnRight && measured.Width - measured.CursorX < width;
        // Ten doublings reach a quarter of a million units: a text whose
        // characters take no room at all shows what it can.
        if ((!leftShort && !rightShort) || tries == 10)
            return span;
        if (leftShort)
            (rightToLeft ? after : before) *= 2;
        if (rightShort)
            (rightToLeft ? before : after) *= 2;
    }
}

int Scroll(int scrolled, int cursorX, double naturalWidth, int width, TTextSpan span, int length, bool rightToLeft)
{
    const int used = int(std::lround(naturalWidth)) + 1;
    const bool whole = span.From == 0 && span.To == length;
    const bool endsOnRight = rightToLeft ? span.From == 0 : span.To == length;
    if (whole && used <= width)
        return rightToLeft ? used - width + 1 : 0;
    if (cursorX - scrolled >= width)
        return cursorX - width + 1;
    if (cursorX - scrolled < 0 && scrolled < used)
        return cursorX;
    if (endsOnRight && used - scrolled < width)
        return used - width + 1;
    return std::max(0, scrolled);
}

int Follow(int position, const TLineEditor::TChange &change)
{
    if (position <= change.Position)
        return position;
    const int removedEnd = change.Position + int(change.Removed.size());
    return position >= removedEnd ? position - int(change.Removed.size()) + change.Inserted : change.Position;
}

} // namespace field

} // namespace vcl
