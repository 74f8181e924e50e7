#include "QtEditWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vcl::qt {

namespace {

// What an input method is told of the text around the cursor.
constexpr int surrounding = 1024;
// The toolkit's line edit's margins inside its frame.
constexpr int horizontalMargin = 2;

// How far a boundary is looked for on either side. No script writes a
// character or a word this long (stream-safe text has at most 30 marks in a
// row); through a longer run the cursor steps this far at a time, so that a
// field holding one stays as quick as any other.
constexpr int boundaryReach = 4096;
// Stacked marks past this many on one character are not drawn: they would
// stand far outside the line, and the toolkit takes seconds to lay out one
// character with thousands of marks.
constexpr int marksDrawn = 32;

QString ToQ(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

std::u16string FromQ(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

QString ActionText(const char *text, QKeySequence::StandardKey key)
{
    QString shown = QCoreApplication::translate("QLineEdit", text);
    if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus())
        shown += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    return shown;
}

} // namespace

// ------------------------------------------------------------ boundaries

namespace {

// Asks `look` for a boundary of `type` near `position` in a window of the
// text around it, widened while the answer is only the window's own edge.
template <class Look>
int LookAround(QTextBoundaryFinder::BoundaryType type, std::u16string_view text, int position, Look look)
{
    const int n = int(text.size());
    for (int reach = 64;; reach *= 2) {
        const int from = std::max(0, position - reach), to = std::min(n, position + reach);
        const QChar *chars = reinterpret_cast<const QChar *>(text.data()) + from;
        QTextBoundaryFinder finder(type, chars, to - from);
        const int at = from + look(finder, chars, position - from, to - from);
        if (reach >= boundaryReach || !((at == from && from > 0) || (at == to && to < n)))
            return at;
    }
}

int FinderStep(QTextBoundaryFinder &finder, int at, bool forward, int length)
{
    finder.setPosition(at);
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return found < 0 ? (forward ? length : 0) : int(found);
}

enum class Piece { Word, Space, Punctuation };

// What the piece of text between Unicode's word boundaries starting at `at`
// is, for a word step.
Piece PieceAt(QTextBoundaryFinder &finder, const QChar *chars, int at)
{
    finder.setPosition(at);
    if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
        return Piece::Word;
    return chars[at].isSpace() ? Piece::Space : Piece::Punctuation;
}

} // namespace

int TQtTextBoundaries::NextCharacter(std::u16string_view text, int position) const
{
    if (position >= int(text.size()))
        return int(text.size());
    return LookAround(QTextBoundaryFinder::Grapheme, text, position, [](QTextBoundaryFinder &f, const QChar *, int at,
                                                                         int length) {
        return FinderStep(f, at, true, length);
    });
}

int TQtTextBoundaries::PreviousCharacter(std::u16string_view text, int position) const
{
    if (position <= 0)
        return 0;
    return LookAround(QTextBoundaryFinder::Grapheme, text, std::min(position, int(text.size())),
                      [](QTextBoundaryFinder &f, const QChar *, int at, int length) {
                          return FinderStep(f, at, false, length);
                      });
}

// The toolkit's line edit's word step (a word, or a run of punctuation, then
// the spaces after it), over the words Unicode's rules find: a mark stays
// with what it marks, a word runs on through an apostrophe ("l'amour"), and
// the words of a script written without spaces (Thai) are found.
int TQtTextBoundaries::NextWord(std::u16string_view text, int position) const
{
    if (position >= int(text.size()))
        return int(text.size());
    return LookAround(QTextBoundaryFinder::Word, text, position, [](QTextBoundaryFinder &f, const QChar *chars, int at,
                                                                     int length) {
        const auto next = [&](int p) { return FinderStep(f, p, true, length); };
        f.setPosition(at);
        const int start = f.isAtBoundary() ? at : FinderStep(f, at, false, length);
        int i = at;
        switch (PieceAt(f, chars, start)) {
        case Piece::Word:
            i = next(start);
            break;
        case Piece::Punctuation:
            for (i = start; i < length && PieceAt(f, chars, i) == Piece::Punctuation;)
                i = next(i);
            break;
        case Piece::Space:
            break;
        }
        while (i < length && PieceAt(f, chars, i) == Piece::Space)
            i = next(i);
        return i;
    });
}

int TQtTextBoundaries::PreviousWord(std::u16string_view text, int position) const
{
    if (position <= 0)
        return 0;
    return LookAround(QTextBoundaryFinder::Word, text, std::min(position, int(text.size())),
                      [](QTextBoundaryFinder &f, const QChar *chars, int at, int length) {
                          const auto previous = [&](int p) { return FinderStep(f, p, false, length); };
                          int i = at;
                          while (i > 0 && PieceAt(f, chars, previous(i)) == Piece::Space)
                              i = previous(i);
                          if (i > 0 && PieceAt(f, chars, previous(i)) == Piece::Punctuation) {
                              while (i > 0 && PieceAt(f, chars, previous(i)) == Piece::Punctuation)
                                  i = previous(i);
                          } else if (i > 0) {
                              i = previous(i);
                          }
                          return i;
                      });
}

// ------------------------------------------------------- accessibility

namespace {

// What a screen reader reads and edits: the toolkit's line edit's roles
// and answers, from the widget's text.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(EditWidget *widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        if (t == QAccessible::Value)
            text = ToQ(Editor().Units());
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        Replace(0, characterCount(), text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && Editor().HasSelection()) {
            *start = Editor().SelectionStart();
            *end = Editor().SelectionEnd();
        }
    }
    int selectionCount() const override { return Editor().HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            Edit()->Editor().MoveCursor(Editor().Cursor());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            Edit()->Editor().Select(start, end);
    }
    int cursorPosition() const override { return Editor().Cursor(); }
    void setCursorPosition(int position) override { Edit()->Editor().MoveCursor(position); }
    QString text(int start, int end) const override
    {
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = end < 0 ? n : std::clamp(end, 0, n);
        if (start >= end)
            return {};
        return ToQ(Editor().Units().substr(std::size_t(start), std::size_t(end - start)));
    }
    int characterCount() const override { return Editor().Length(); }
    QRect characterRect(int offset) const override
    {
        const QRect r = Edit()->CharacterRect(offset);
        return r.isEmpty() ? QRect() : QRect(Edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return Edit()->PositionAt(Edit()->mapFromGlobal(point).x());
    }
    void scrollToSubstring(int start, int end) override
    {
        Edit()->Editor().MoveCursor(end);
        Edit()->Editor().MoveCursor(start);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }
    // Characters, words and sentences are found near the offset only, in a
    // text a screen reader may ask about at every cursor move; a line is the
    // whole text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return Near(offset, type, start, end, [&](const QAccessibleTextInterface &near, int at, int *s, int *e) {
            return near.textAtOffset(at, type, s, e);
        });
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return Near(offset, type, start, end, [&](const QAccessibleTextInterface &near, int at, int *s, int *e) {
            return near.textBeforeOffset(at, type, s, e);
        });
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return Near(offset, type, start, end, [&](const QAccessibleTextInterface &near, int at, int *s, int *e) {
            return near.textAfterOffset(at, type, s, e);
        });
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { Replace(start, end, {}); }
    void insertText(int offset, const QString &text) override { Replace(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override { Replace(start, end, text); }

private:
    EditWidget *Edit() const { return static_cast<EditWidget *>(widget()); }
    const TLineEditor &Editor() const { return Edit()->Editor(); }

    void Replace(int start, int end, const QString &text)
    {
        Edit()->Editor().Replace(start, end, FromQ(text));
    }

    // The toolkit's own answer, asked of the text near `offset` only.
    class Span : public QAccessibleTextInterface {
    public:
        explicit Span(QString text) : whole(std::move(text)) {}
        void selection(int, int *s, int *e) const override { *s = *e = 0; }
        int selectionCount() const override { return 0; }
        void addSelection(int, int) override {}
        void removeSelection(int) override {}
        void setSelection(int, int, int) override {}
        int cursorPosition() const override { return 0; }
        void setCursorPosition(int) override {}
        QString text(int s, int e) const override { return whole.mid(s, e - s); }
        int characterCount() const override { return int(whole.size()); }
        QRect characterRect(int) const override { return {}; }
        int offsetAtPoint(const QPoint &) const override { return -1; }
        void scrollToSubstring(int, int) override {}
        QString attributes(int o, int *s, int *e) const override
        {
            *s = *e = o;
            return {};
        }

    private:
        QString whole;
    };

    template <class Ask>
    QString Near(int offset, QAccessible::TextBoundaryType type, int *start, int *end, Ask ask) const
    {
        if (offset == -2)
            offset = Editor().Cursor();
        const bool local = type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
                           type == QAccessible::SentenceBoundary;
        const TTextSpan span = local && Editor().Length() > field::WholeText
                                   ? Editor().SpanAround(std::clamp(offset, 0, Editor().Length()), 2048, 2048)
                                   : TTextSpan{0, Editor().Length()};
        const Span near(text(span.From, span.To));
        int s = 0, e = 0;
        const QString found = ask(near, offset - span.From, &s, &e);
        *start = s < 0 ? s : s + span.From;
        *end = e < 0 ? e : e + span.From;
        return found;
    }
};

QAccessibleInterface *EditAccessibleFactory(const QString &, QObject *object)
{
    if (auto *edit = dynamic_cast<EditWidget *>(object))
        return new EditAccessible(edit);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- widget

EditWidget::EditWidget(TLineEditor &editor, QWidget *parent) : QWidget(parent), editor(editor)
{
    static const bool accessible = (QAccessible::installFactory(EditAccessibleFactory), true);
    Q_UNUSED(accessible);
    editor.SetBoundaries(&boundaries);
    editor.OnChange = [this](const TLineEditor::TChange &change) { Changed(change); };
    editor.OnCursor = [this] { CursorMoved(); };
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_KeyCompression);
    setMouseTracking(true);
    setAcceptDrops(true);
}

EditWidget::~EditWidget()
{
    editor.OnChange = nullptr;
    editor.OnCursor = nullptr;
    editor.SetBoundaries(nullptr);
}

void EditWidget::TextSet()
{
    // The program's text: whatever an input method was composing is dropped.
    if (ComposeMode()) {
        QGuiApplication::inputMethod()->reset();
        preedit.clear();
        preeditFormats.clear();
        preeditCursor = 0;
        layoutValid = false;
        update();
    }
}

bool EditWidget::RightToLeft() const
{
    // The text's first strong character; an empty field follows what is
    // being composed in it, else the widget's layout direction. The input
    // method is not asked: asked at every paint, a seatless Wayland session
    // crashes in it.
    if (editor.Length() > 0)
        return QStringView(reinterpret_cast<const QChar *>(editor.Units().data()), editor.Length()).isRightToLeft();
    if (!preedit.isEmpty())
        return preedit.isRightToLeft();
    return layoutDirection() == Qt::RightToLeft;
}

void EditWidget::InitStyleOption(QStyleOptionFrame *option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect EditWidget::ContentsRect() const
{
    QStyleOptionFrame option;
    InitStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

QRect EditWidget::LineRect() const
{
    const QRect r = ContentsRect();
    const QFontMetrics fm = fontMetrics();
    const int top = r.y() + (r.height() - fm.height() + 1) / 2;
    return {r.x() + horizontalMargin, top, r.width() - 2 * horizontalMargin, fm.height()};
}

QSize EditWidget::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const QSize text(fm.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * horizontalMargin, fm.height() + 2);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
}

int EditWidget::LayoutCursor() const
{
    return editor.Cursor() - laidOut.From + (ComposeMode() ? preeditCursor : 0);
}

qreal EditWidget::XOf(int position) const
{
    int at = std::clamp(position, laidOut.From, laidOut.To) - laidOut.From;
    if (ComposeMode() && position > editor.Cursor())
        at += int(preedit.size());
    return layout->lineAt(0).cursorToX(at);
}

void EditWidget::LayOut(TTextSpan span) const
{
    QString shown = ToQ(editor.Units().substr(std::size_t(span.From), std::size_t(span.Length())));
    // As the toolkit's line edit: control characters and paragraph breaks
    // show as spaces rather than boxes.
    int marks = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QChar &c = shown[i];
        if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
        const bool pair = c.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, shown[i + 1]) : c.unicode();
        const QChar::Category category = QChar::category(code);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing;
        marks = mark ? marks + 1 : 0;
        if (marks > marksDrawn) {
            c = QChar(0x200B); // a zero-width space: nothing drawn, and nothing to stack on
            if (pair)
                shown[i + 1] = QChar(0x200B);
        }
        i += pair;
    }
    layout = std::make_unique<QTextLayout>(shown, font());
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    laidOut = span;
    if (ComposeMode()) {
        const int at = editor.Cursor() - span.From;
        layout->setPreeditArea(at, preedit);
        QList<QTextLayout::FormatRange> formats = preeditFormats;
        for (QTextLayout::FormatRange &range : formats)
            range.start += at;
        layout->setFormats(formats);
    }
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
}

void EditWidget::EnsureView() const
{
    const int n = editor.Length(), cursor = editor.Cursor();
    if (layoutValid && layout && !field::Serves(laidOut, cursor, n)) {
        // The span moves with the cursor; what showed at the left edge stays.
        keptPosition = LaidOutPositionAt(LineRect().left());
        keptOffset = XOf(keptPosition) - hscroll;
        layoutValid = false;
    }
    if (!layoutValid || !layout) {
        const int oldFrom = layout ? laidOut.From : 0;
        field::LayOutAround(editor, LineRect().width(), RightToLeft(), [this](TTextSpan span) {
            LayOut(span);
            const QTextLine line = layout->lineAt(0);
            return field::TMeasure{line.cursorToX(LayoutCursor()), line.naturalTextWidth()};
        });
        if (laidOut.From != oldFrom && keptPosition >= laidOut.From && keptPosition <= laidOut.To)
            hscroll = qRound(XOf(keptPosition) - keptOffset);
        keptPosition = -1;
        layoutValid = true;
    }
    const QTextLine line = layout->lineAt(0);
    hscroll = field::Scroll(hscroll, qRound(line.cursorToX(LayoutCursor())), line.naturalTextWidth(),
                            LineRect().width(), laidOut, n, RightToLeft());
}

int EditWidget::PositionAt(int x) const
{
    EnsureView();
    return LaidOutPositionAt(x);
}

int EditWidget::LaidOutPositionAt(int x) const
{
    const int at = layout->lineAt(0).xToCursor(x - (LineRect().left() - hscroll));
    const int cursorAt = editor.Cursor() - laidOut.From;
    if (ComposeMode() && at > cursorAt)
        return editor.Cursor() + std::max(0, at - cursorAt - int(preedit.size()));
    return laidOut.From + at;
}

QRect EditWidget::CursorRect() const
{
    EnsureView();
    const QTextLine line = layout->lineAt(0);
    const int x = qRound(line.cursorToX(LayoutCursor()));
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
    const QRect lineRect = LineRect();
    return QRect(x - 5, 0, width + 9, int(line.height()) + 1).translated(lineRect.left() - hscroll, lineRect.top());
}

QRect EditWidget::CharacterRect(int position) const
{
    EnsureView();
    if (position < laidOut.From || position >= laidOut.To)
        return {};
    // From one edge of the character to the other, whichever way it runs.
    const QRect lineRect = LineRect();
    const qreal a = XOf(position), b = XOf(std::min(editor.NextCharacter(position), laidOut.To));
    const int x = qRound(std::min(a, b)) - hscroll + lineRect.left();
    return {x, lineRect.top(), std::max(qRound(std::abs(b - a)), 1), lineRect.height()};
}

TTextSpan EditWidget::Surrounding() const
{
    if (editor.Length() <= field::WholeText)
        return {0, editor.Length()};
    return editor.SpanAround(editor.Cursor(), surrounding, surrounding);
}

void EditWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPalette pal = palette();
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(contents);
    EnsureView();
    const QTextLine line = layout->lineAt(0);
    const QRect lineRect = LineRect();
    // The baseline stays put whatever fallback fonts the shown text needs.
    const QPoint topLeft = lineRect.topLeft() - QPoint(hscroll, qRound(line.ascent()) - fontMetrics().ascent());
    painter.setPen(pal.text().color());
    QList<QTextLayout::FormatRange> selections;
    if (editor.HasSelection()) {
        const int from = std::max(editor.SelectionStart(), laidOut.From);
        const int to = std::min(editor.SelectionEnd(), laidOut.To);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = from - laidOut.From;
            range.length = to - from;
            range.format.setBackground(pal.brush(QPalette::Highlight));
            range.format.setForeground(pal.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    const QRect area = event->rect() & contents;
    if (selections.isEmpty() && !ComposeMode() && area.width() < contents.width() / 2) {
        // A blink draws again only the few characters around the cursor,
        // so that a blinking cursor costs the same in any text.
        int from = line.xToCursor(area.left() - topLeft.x()), to = line.xToCursor(area.right() + 1 - topLeft.x());
        if (from > to)
            std::swap(from, to);
        from = std::max(0, from - 2);
        to = std::min(laidOut.Length(), to + 2);
        for (const QGlyphRun &run : line.glyphRuns(from, to - from))
            painter.drawGlyphRun(topLeft, run);
    } else {
        layout->draw(&painter, topLeft, selections, contents);
    }
    if (cursorVisible && blinkOn && !hideCursor)
        layout->drawCursor(&painter, topLeft, LayoutCursor(),
                           style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
}

// ------------------------------------------------------------- changes

void EditWidget::Changed(const TLineEditor::TChange &change)
{
    // The view stays where it was: the text at its left edge stays there,
    // moved along with the change.
    if (layoutValid && layout) {
        const int kept = LaidOutPositionAt(LineRect().left());
        keptOffset = XOf(kept) - hscroll;
        keptPosition = field::Follow(kept, change);
    }
    layoutValid = false;
    update();
    updateMicroFocus();
    if (QAccessible::isActive()) {
        const QString removed = ToQ(change.Removed);
        const QString inserted =
            ToQ(editor.Units().substr(std::size_t(change.Position), std::size_t(change.Inserted)));
        if (!removed.isEmpty() && !inserted.isEmpty()) {
            QAccessibleTextUpdateEvent event(this, change.Position, removed, inserted);
            event.setCursorPosition(editor.Cursor());
            QAccessible::updateAccessibility(&event);
        } else if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, change.Position, removed);
            event.setCursorPosition(editor.Cursor());
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextInsertEvent event(this, change.Position, inserted);
            event.setCursorPosition(editor.Cursor());
            QAccessible::updateAccessibility(&event);
        }
    }
    CursorMoved();
}

void EditWidget::CursorMoved()
{
    update();
    updateMicroFocus();
    if (ComposeMode() && !preedit.isEmpty())
        return;
    // A selection shows no cursor, as the style has it.
    QStyleOptionFrame option;
    InitStyleOption(&option);
    const bool show = editor.HasSelection() ? style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this)
                                            : hasFocus();
    SetCursorVisible(show);
    if (QAccessible::isActive()) {
        if (editor.HasSelection()) {
            QAccessibleTextSelectionEvent event(this, editor.SelectionStart(), editor.SelectionEnd());
            event.setCursorPosition(editor.Cursor());
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextCursorEvent event(this, editor.Cursor());
            QAccessible::updateAccessibility(&event);
        }
    }
}

void EditWidget::SetCursorVisible(bool visible)
{
    if (cursorVisible == visible)
        return;
    cursorVisible = visible;
    update();
}

void EditWidget::MoveCursor(int position, bool extend)
{
    CommitPreedit();
    editor.MoveCursor(position, extend);
}

void EditWidget::Step(int steps, bool extend)
{
    int position = editor.Cursor();
    for (; steps > 0; --steps)
        position = editor.NextCharacter(position);
    for (; steps < 0; ++steps)
        position = editor.PreviousCharacter(position);
    MoveCursor(position, extend);
}

void EditWidget::CommitPreedit()
{
    if (!ComposeMode())
        return;
    QGuiApplication::inputMethod()->commit();
    if (!ComposeMode())
        return;
    preedit.clear();
    preeditFormats.clear();
    preeditCursor = 0;
    layoutValid = false;
    update();
}

void EditWidget::Undo()
{
    CommitPreedit();
    editor.Undo();
}

void EditWidget::Redo()
{
    CommitPreedit();
    editor.Redo();
}

void EditWidget::CopyTo(int mode) const
{
    if (editor.HasSelection())
        QGuiApplication::clipboard()->setText(ToQ(editor.SelectedText()), QClipboard::Mode(mode));
}

void EditWidget::PasteFrom(int mode)
{
    const QString clip = QGuiApplication::clipboard()->text(QClipboard::Mode(mode));
    if (!clip.isEmpty() || editor.HasSelection()) {
        CommitPreedit();
        editor.Insert(std::u16string_view(reinterpret_cast<const char16_t *>(clip.utf16()), std::size_t(clip.size())));
    }
}

void EditWidget::Copy() const
{
    CopyTo(QClipboard::Clipboard);
}

void EditWidget::Paste()
{
    PasteFrom(QClipboard::Clipboard);
}

void EditWidget::Cut()
{
    if (!editor.HasSelection())
        return;
    Copy();
    editor.DeleteSelection();
}

void EditWidget::DeleteSelected()
{
    if (editor.HasSelection()) {
        QGuiApplication::inputMethod()->reset();
        editor.DeleteSelection();
    }
}

void EditWidget::SelectAll()
{
    CommitPreedit();
    editor.SelectAll();
}

void EditWidget::RestartBlinking()
{
    blinkTimer.stop();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2)
        blinkTimer.start(flash / 2, this);
    blinkOn = true;
    update(CursorRect());
}

void EditWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == blinkTimer.timerId()) {
        blinkOn = !blinkOn;
        // Only the cursor is drawn again: the text around it is laid out
        // already, however long the whole.
        update(CursorRect());
    } else if (event->timerId() == tripleClickTimer.timerId()) {
        tripleClickTimer.stop();
    }
    QWidget::timerEvent(event);
}

// ---------------------------------------------------------------- keys

bool EditWidget::IsAcceptableInput(const QKeyEvent *event) const
{
    // What the toolkit's text controls take as typing.
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (event->modifiers() == Qt::ControlModifier || event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

bool EditWidget::HandlesShortcut(const QKeyEvent *ke) const
{
    using K = QKeySequence;
    for (K::StandardKey key :
         {K::Copy, K::MoveToNextWord, K::MoveToPreviousWord, K::MoveToStartOfLine, K::MoveToEndOfLine,
          K::MoveToStartOfDocument, K::MoveToEndOfDocument, K::SelectNextWord, K::SelectPreviousWord,
          K::SelectStartOfLine, K::SelectEndOfLine, K::SelectStartOfBlock, K::SelectEndOfBlock,
          K::SelectStartOfDocument, K::SelectAll, K::SelectEndOfDocument, K::Paste, K::Cut, K::Redo, K::Undo,
          K::DeleteCompleteLine})
        if (ke->matches(key))
            return true;
    const Qt::KeyboardModifiers modifiers = ke->modifiers();
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier && modifiers != Qt::KeypadModifier)
        return false;
    if (ke->key() < Qt::Key_Escape)
        return true;
    switch (ke->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

void EditWidget::keyPressEvent(QKeyEvent *event)
{
    using K = QKeySequence;
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        // The window's: the field only hands over what an input method holds.
        QGuiApplication::inputMethod()->commit();
        QGuiApplication::inputMethod()->hide();
        event->ignore();
        return;
    }
    const bool ltr = !RightToLeft();
    const int forward = ltr ? 1 : -1;
    bool unknown = false;
    auto selectTo = [&](int position) { MoveCursor(position, true); };
    if (event->matches(K::Undo))
        Undo();
    else if (event->matches(K::Redo))
        Redo();
    else if (event->matches(K::SelectAll))
        SelectAll();
    else if (event->matches(K::Copy))
        Copy();
    else if (event->matches(K::Paste))
        PasteFrom(event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Insert
                      ? QClipboard::Selection
                      : QClipboard::Clipboard);
    else if (event->matches(K::Cut))
        Cut();
    else if (event->matches(K::DeleteEndOfLine)) {
        editor.Select(editor.Cursor(), editor.Length());
        Copy();
        editor.DeleteSelection();
    } else if (event->matches(K::MoveToStartOfLine) || event->matches(K::MoveToStartOfBlock))
        MoveCursor(0, false);
    else if (event->matches(K::MoveToEndOfLine) || event->matches(K::MoveToEndOfBlock))
        MoveCursor(editor.Length(), false);
    else if (event->matches(K::SelectStartOfLine) || event->matches(K::SelectStartOfBlock))
        selectTo(0);
    else if (event->matches(K::SelectEndOfLine) || event->matches(K::SelectEndOfBlock))
        selectTo(editor.Length());
    else if (event->matches(K::MoveToNextChar)) {
        if (editor.HasSelection())
            MoveCursor(editor.SelectionEnd(), false);
        else
            Step(forward, false);
    } else if (event->matches(K::SelectNextChar))
        Step(forward, true);
    else if (event->matches(K::MoveToPreviousChar)) {
        if (editor.HasSelection())
            MoveCursor(editor.SelectionStart(), false);
        else
            Step(-forward, false);
    } else if (event->matches(K::SelectPreviousChar))
        Step(-forward, true);
    else if (event->matches(K::MoveToNextWord))
        MoveCursor(ltr ? editor.NextWord(editor.Cursor()) : editor.PreviousWord(editor.Cursor()), false);
    else if (event->matches(K::MoveToPreviousWord))
        MoveCursor(ltr ? editor.PreviousWord(editor.Cursor()) : editor.NextWord(editor.Cursor()), false);
    else if (event->matches(K::SelectNextWord))
        selectTo(ltr ? editor.NextWord(editor.Cursor()) : editor.PreviousWord(editor.Cursor()));
    else if (event->matches(K::SelectPreviousWord))
        selectTo(ltr ? editor.PreviousWord(editor.Cursor()) : editor.NextWord(editor.Cursor()));
    else if (event->matches(K::Delete))
        editor.Delete();
    else if (event->matches(K::DeleteEndOfWord)) {
        if (!editor.HasSelection())
            selectTo(editor.NextWord(editor.Cursor()));
        editor.DeleteSelection();
    } else if (event->matches(K::DeleteStartOfWord)) {
        if (!editor.HasSelection())
            selectTo(editor.PreviousWord(editor.Cursor()));
        editor.DeleteSelection();
    } else if (event->matches(K::DeleteCompleteLine)) {
        editor.SelectAll();
        Copy();
        editor.DeleteSelection();
    } else if (event->key() == Qt::Key_Backspace) {
        if (event->modifiers() & Qt::ControlModifier) {
            selectTo(editor.PreviousWord(editor.Cursor()));
            editor.DeleteSelection();
        } else {
            editor.Backspace();
        }
    } else {
        unknown = true;
    }
    if (unknown) {
        if (IsAcceptableInput(event)) {
            editor.Type(FromQ(event->text()));
            event->accept();
            RestartBlinking();
        } else {
            event->ignore();
        }
        return;
    }
    if (QGuiApplication::clipboard()->supportsSelection())
        CopyTo(QClipboard::Selection);
    event->accept();
    RestartBlinking();
}

bool EditWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (HandlesShortcut(static_cast<QKeyEvent *>(event)))
            event->accept();
        break;
    case QEvent::KeyRelease:
        RestartBlinking();
        break;
    case QEvent::ContextMenu:
        if (ComposeMode())
            return true;
        break;
    case QEvent::WindowActivate:
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus() && editor.HasSelection())
                editor.MoveCursor(editor.Cursor());
        });
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// ------------------------------------------------------- input methods

void EditWidget::inputMethodEvent(QInputMethodEvent *event)
{
    // A selection it sets is within the text it was given around the
    // cursor, which starts here whatever the commit changes after it.
    const int given = Surrounding().From;
    // A replacement counts from the cursor as the input method saw it, with
    // the selection still there, and names all that gives way: the
    // selection goes by itself only where there is none.
    const bool replacing = event->replacementLength() > 0;
    const int cursor = editor.Cursor();
    const int from = std::clamp(cursor + event->replacementStart(), 0, editor.Length());
    const int to = std::clamp(from + event->replacementLength(), from, editor.Length());
    const bool gettingInput = !event->commitString().isEmpty() || event->preeditString() != preedit;
    if (gettingInput && !replacing && editor.HasSelection())
        editor.DeleteSelection();
    // The preedit goes first, so that the text's changes are laid out without it.
    preedit = event->preeditString();
    preeditCursor = int(preedit.size());
    hideCursor = false;
    preeditFormats.clear();
    const std::u16string commit = FromQ(event->commitString());
    if (replacing)
        editor.Replace(from, to, commit);
    else if (!commit.empty())
        editor.Type(commit);
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Selection) {
            editor.Select(given + a.start, given + a.start + a.length);
        } else if (a.type == QInputMethodEvent::Cursor) {
            preeditCursor = a.start;
            hideCursor = !a.length;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid()) {
                QTextLayout::FormatRange range;
                range.start = a.start;
                range.length = a.length;
                range.format = format;
                preeditFormats.append(range);
            }
        }
    }
    layoutValid = false;
    update();
    updateMicroFocus();
}

QVariant EditWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TTextSpan around = Surrounding();
    auto inside = [&](int position) { return std::clamp(position, around.From, around.To) - around.From; };
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return CursorRect();
    case Qt::ImAnchorRectangle: {
        if (!editor.HasSelection())
            return CursorRect();
        EnsureView();
        const QRect lineRect = LineRect();
        const int x = qRound(XOf(editor.Anchor())) - hscroll + lineRect.left();
        return QRect(x - 5, lineRect.top(), 10, lineRect.height() + 1);
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return inside(editor.Cursor());
    case Qt::ImAnchorPosition:
        return inside(editor.Anchor());
    case Qt::ImSurroundingText:
        return ToQ(editor.Units().substr(std::size_t(around.From), std::size_t(around.Length())));
    case Qt::ImCurrentSelection:
        return ToQ(editor.SelectedText());
    case Qt::ImTextBeforeCursor:
        return ToQ(editor.Units()
                       .substr(std::size_t(around.From), std::size_t(editor.Cursor() - around.From)));
    case Qt::ImTextAfterCursor:
        return ToQ(editor.Units()
                       .substr(std::size_t(editor.Cursor()), std::size_t(around.To - editor.Cursor())));
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --------------------------------------------------------------- mouse

bool EditWidget::PressOnPreedit(QMouseEvent *event)
{
    if (!ComposeMode())
        return false;
    EnsureView();
    const int at = layout->lineAt(0).xToCursor(event->position().x() - (LineRect().left() - hscroll));
    const int inPreedit = at - (editor.Cursor() - laidOut.From);
    if (inPreedit < 0 || inPreedit > preedit.size())
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, inPreedit);
    return true;
}

void EditWidget::mousePressEvent(QMouseEvent *event)
{
    pressedAt = event->position().toPoint();
    if (PressOnPreedit(event) || event->button() == Qt::RightButton)
        return;
    if (tripleClickTimer.isActive() &&
        (pressedAt - tripleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        SelectAll();
        return;
    }
    MoveCursor(PositionAt(pressedAt.x()), event->modifiers() & Qt::ShiftModifier);
}

void EditWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        if (ComposeMode()) {
            const int start = PositionAt(pressedAt.x()), now = PositionAt(event->position().toPoint().x());
            if (start != now) {
                CommitPreedit();
                editor.Select(start, now);
            }
        } else {
            editor.MoveCursor(PositionAt(event->position().toPoint().x()), true);
        }
    }
    PressOnPreedit(event);
}

void EditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (PressOnPreedit(event))
        return;
    if (QGuiApplication::clipboard()->supportsSelection()) {
        if (event->button() == Qt::LeftButton) {
            CopyTo(QClipboard::Selection);
        } else if (event->button() == Qt::MiddleButton) {
            editor.MoveCursor(editor.Cursor());
            PasteFrom(QClipboard::Selection);
        }
    }
}

void EditWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        PressOnPreedit(event);
        return;
    }
    int position = PositionAt(event->position().toPoint().x());
    if (ComposeMode()) {
        // Whatever was being composed is handed over first.
        const int before = editor.Length();
        CommitPreedit();
        position = std::min(position, editor.Length());
        if (editor.Length() == before)
            position = -1;
    }
    if (position >= 0)
        editor.SelectWordAt(position);
    tripleClickTimer.start(QApplication::doubleClickInterval(), this);
    tripleClickAt = event->position().toPoint();
}

// ------------------------------------------------- focus, menu, changes

void EditWidget::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
        !editor.HasSelection())
        SelectAll();
    RestartBlinking();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    if ((!editor.HasSelection() && !ComposeMode()) ||
        style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this))
        SetCursorVisible(true);
    update();
}

void EditWidget::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        editor.MoveCursor(editor.Cursor());
    SetCursorVisible(false);
    blinkTimer.stop();
    QWidget::focusOutEvent(event);
}

QMenu *EditWidget::CreateStandardContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    auto add = [&](const char *text, QKeySequence::StandardKey key, bool enabled, const char *icon, auto act) {
        QAction *action = menu->addAction(ActionText(text, key));
        action->setEnabled(enabled);
        const QIcon themed = QIcon::fromTheme(QLatin1String(icon));
        if (!themed.isNull())
            action->setIcon(themed);
        QObject::connect(action, &QAction::triggered, this, act);
        return action;
    };
    const bool selected = editor.HasSelection();
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Undo"), QKeySequence::Undo, editor.CanUndo(), "edit-undo",
        [this] { Undo(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Redo"), QKeySequence::Redo, editor.CanRedo(), "edit-redo",
        [this] { Redo(); });
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"), QKeySequence::Cut, selected, "edit-cut", [this] { Cut(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Copy"), QKeySequence::Copy, selected, "edit-copy", [this] { Copy(); });
    // Whether there is text to paste, without fetching all of it.
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    add(QT_TRANSLATE_NOOP("QLineEdit", "&Paste"), QKeySequence::Paste, clip && clip->hasText(), "edit-paste",
        [this] { Paste(); });
    add(QT_TRANSLATE_NOOP("QLineEdit", "Delete"), QKeySequence::UnknownKey, selected, "edit-delete",
        [this] { DeleteSelected(); });
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QLineEdit", "Select All"), QKeySequence::SelectAll,
        editor.Length() > 0 && !editor.AllSelected(), "edit-select-all", [this] { SelectAll(); });
    return menu;
}

void EditWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void EditWidget::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        layoutValid = false;
        update();
        break;
    case QEvent::ActivationChange:
        if (!palette().isEqual(QPalette::Active, QPalette::Inactive))
            update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

// ------------------------------------------------------- drag and drop

void EditWidget::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void EditWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->acceptProposedAction();
        MoveCursor(PositionAt(event->position().toPoint().x()), false);
        cursorVisible = true;
        update();
    }
}

void EditWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    SetCursorVisible(false);
}

void EditWidget::dropEvent(QDropEvent *event)
{
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull()) {
        event->ignore();
        update();
        return;
    }
    MoveCursor(PositionAt(event->position().toPoint().x()), false);
    cursorVisible = false;
    event->acceptProposedAction();
    editor.Insert(FromQ(dropped));
}

} // namespace vcl::qt
