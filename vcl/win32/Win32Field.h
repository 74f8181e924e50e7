// The fields on Windows: a one-line editor of the program's own window
// class, which lays out (with Uniscribe) and draws only the part of its text
// that shows, so that a field holding a whole document answers as fast as
// one holding a name. It keeps what the system's edit control does: its keys
// and mouse, its context menu in the system's words, the caret and input
// methods, the clipboard, undo, text in any script, and the edit control's
// messages, through which other programs and screen readers read it.
#pragma once

#include "Win32Controls.h"

#include "vcl/StdCtrls.h"

#include <usp10.h>

#include <string>

namespace vcl::win32 {

inline constexpr wchar_t FieldClass[] = L"VeroluneField";

class TWin32Edit : public TWin32Handle<TWSEdit> {
public:
    TWin32Edit(TEdit &edit, TWSWinControl &parent);
    ~TWin32Edit() override;
    void SetText(const String &text) override;
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Screen readers read it as an editable text, as they read the edit
    // control, whose messages it answers too.
    long AccessibleRole() const override;
    String AccessibleValue() const override { return editor.Text(); }

private:
    RECT TextRect() const;
    // Lays out the part of the text around the cursor when what is laid
    // out no longer covers what shows, and scrolls only as far as keeps the
    // cursor in sight.
    void EnsureView();
    field::TMeasure LayOut(HDC dc, TTextSpan span);
    void FreeLayout();
    int XOf(int position) const;
    int PositionAt(int x);
    int LaidOutPositionAt(int x) const;
    void PlaceCaret();
    void Paint(HDC dc);

    void Changed(const TLineEditor::TChange &change);
    void CursorMoved();
    bool KeyDown(WPARAM key);
    void Character(wchar_t c);
    void ContextMenu(int x, int y);
    void Copy();
    void Paste();
    void Cut();
    void DeleteWordBefore();
    void StartComposition();

    TLineEditor &editor;
    HFONT font = nullptr;
    int lineHeight = 1;

    // What is laid out: a span of the text, its analysis, and how far its
    // start is scrolled out of sight to the left.
    std::wstring shown;
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    TTextSpan laidOut;
    bool layoutValid = false;
    int hscroll = 0;
    // A text position and how far from the left edge it showed, to keep the
    // view where it was when the text or the laid-out span changes.
    int keptPosition = -1;
    int keptOffset = 0;

    wchar_t highSurrogate = 0;
    bool selecting = false;
    int pointerX = 0;
};

} // namespace vcl::win32
