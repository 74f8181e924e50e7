// The fields' widget: a one-line editor that lays out and draws only the
// part of its text that shows, so that a field holding a whole document
// answers as fast as one holding a name. Everything else is the toolkit's
// own line edit's: its keys, mouse and context menu (in the toolkit's words),
// input methods, the selection clipboard, undo, right-to-left text, drag and
// drop, and what screen readers read and edit.
#pragma once

#include "vcl/LineEditor.h"

#include <QBasicTimer>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <string>

class QMenu;
class QStyleOptionFrame;

namespace vcl::qt {

// Grapheme clusters and words as the toolkit finds them, looked for near the
// position only.
class TQtTextBoundaries : public TTextBoundaries {
public:
    int NextCharacter(std::u16string_view text, int position) const override;
    int PreviousCharacter(std::u16string_view text, int position) const override;
    int NextWord(std::u16string_view text, int position) const override;
    int PreviousWord(std::u16string_view text, int position) const override;
};

// It shows and edits a text kept elsewhere (the field's own, in the core),
// which outlives it.
class EditWidget : public QWidget {
public:
    explicit EditWidget(TLineEditor &editor, QWidget *parent = nullptr);
    ~EditWidget() override;

    // After the program set the text.
    void TextSet();
    const String &Text() const { return editor.Text(); }
    TLineEditor &Editor() { return editor; }
    const TLineEditor &Editor() const { return editor; }

    // The toolkit's line edit's menu, in its words.
    QMenu *CreateStandardContextMenu();
    void Undo();
    void Redo();
    void Cut();
    void Copy() const;
    void Paste();
    void DeleteSelected();
    void SelectAll();

    // Where the text shows, and the text position under x (widget pixels).
    QRect CursorRect() const;
    int PositionAt(int x) const;
    // Where the character at `position` is drawn, in widget pixels; empty
    // when it is out of sight.
    QRect CharacterRect(int position) const;
    // The text an input method or a screen reader is given around the
    // cursor: all of it up to a few thousand units, else that much around.
    TTextSpan Surrounding() const;
    bool RightToLeft() const;

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void InitStyleOption(QStyleOptionFrame *option) const;
    QRect ContentsRect() const;
    QRect LineRect() const;
    // Lays out the part of the text around the cursor when what is laid out
    // no longer covers what shows, and scrolls as the toolkit's line edit
    // does: only as far as keeps the cursor in sight.
    void EnsureView() const;
    void LayOut(TTextSpan span) const;
    // The text position under x in what is laid out now.
    int LaidOutPositionAt(int x) const;
    // The cursor's place in the laid-out text, the input method's text
    // included.
    int LayoutCursor() const;
    qreal XOf(int position) const;

    void Changed(const TLineEditor::TChange &change);
    void CursorMoved();
    void MoveCursor(int position, bool extend);
    void Step(int steps, bool extend);
    void CommitPreedit();
    bool ComposeMode() const { return !preedit.isEmpty(); }
    bool PressOnPreedit(QMouseEvent *event);
    void CopyTo(int mode) const;
    void PasteFrom(int mode);
    void RestartBlinking();
    void SetCursorVisible(bool visible);
    bool IsAcceptableInput(const QKeyEvent *event) const;
    bool HandlesShortcut(const QKeyEvent *event) const;

    TQtTextBoundaries boundaries;
    TLineEditor &editor;

    // What is laid out: a span of the text and its layout, and how far its
    // start is scrolled out of sight to the left.
    mutable std::unique_ptr<QTextLayout> layout;
    mutable TTextSpan laidOut;
    mutable bool layoutValid = false;
    mutable int hscroll = 0;
    // A text position and how far from the left edge it showed, to keep the
    // view where it was when the text or the laid-out span changes.
    mutable int keptPosition = -1;
    mutable qreal keptOffset = 0;

    QString preedit;
    QList<QTextLayout::FormatRange> preeditFormats;
    int preeditCursor = 0;
    bool hideCursor = false;

    bool cursorVisible = false;
    bool blinkOn = true;
    QBasicTimer blinkTimer;
    QBasicTimer tripleClickTimer;
    QPoint tripleClickAt;
    QPoint pressedAt;
};

} // namespace vcl::qt
