// Edits, memos, labels and buttons in Win32.
#pragma once

#include "Win32Controls.h"

#include "vcl/StdCtrls.h"

namespace vcl::win32 {

class TWin32Memo : public TWin32Handle<TWSMemo> {
public:
    TWin32Memo(TMemo &memo, TWSWinControl &parent);
    void SetLines(const std::vector<String> &lines) override;
    void Command(WORD code) override;
    HBRUSH ControlColor(HDC dc) override;

private:
    TMemo &memo;
    bool setting = false;
};

class TWin32Label : public TWin32Handle<TWSLabel> {
public:
    TWin32Label(TLabel &label, TWSWinControl &parent);
    void SetCaption(const String &caption) override;
    void SetFocusControl(TWSControl *control) override { focusControl = control; }
    void DrawItem(const DRAWITEMSTRUCT &item) override;

private:
    TLabel &label;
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
