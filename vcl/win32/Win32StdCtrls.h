// Edits, memos, labels and buttons in Win32.
#pragma once

#include "Win32Controls.h"

#include "vcl/StdCtrls.h"

#include <memory>

namespace vcl::win32 {

// The system's edit control, and on top of it only what the layer adds on
// every window system: pastes keep every line, joined into one, Ctrl+A
// selects everything, and screen readers hear its label's name.
class TWin32Edit : public TWin32Handle<TWSEdit> {
public:
    TWin32Edit(TEdit &edit, TWSWinControl &parent);
    ~TWin32Edit() override;
    void SetText(const String &text) override;
    void Command(WORD code) override;
    HBRUSH ControlColor(HDC dc) override;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);
    void Paste();

    TEdit &edit;
    bool setting = false;
};

class TWin32Memo : public TWin32Handle<TWSMemo> {
public:
    TWin32Memo(TMemo &memo, TWSWinControl &parent);
    void SetLines(const std::vector<String> &lines) override;
    HBRUSH ControlColor(HDC dc) override;

private:
    // Said once the handler that rewrote the box is done, so that a box
    // cleared and written again, or rewritten twice, is heard once.
    void Announce();

    String said;
    bool announcing = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class TWin32Label : public TWin32Handle<TWSLabel> {
public:
    TWin32Label(TLabel &label, TWSWinControl &parent);
    ~TWin32Label() override;
    void SetCaption(const String &caption) override;
    void SetFocusControl(TWSControl *control) override;
    void DrawItem(const DRAWITEMSTRUCT &item) override;

private:
    TLabel &label;
    // The core sets it to null before the window it names goes.
    TWSControl *focusControl = nullptr;
};

class TWin32Button : public TWin32Handle<TWSButton> {
public:
    TWin32Button(TButton &button, TWSWinControl &parent);
    void SetCaption(const String &caption) override;
    void Command(WORD code) override;
    HBRUSH ControlColor(HDC dc) override;

private:
    TButton &button;
};

} // namespace vcl::win32
