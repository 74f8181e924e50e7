// Windows in Win32.
#pragma once

#include "Win32Controls.h"

#include "vcl/Forms.h"

#include <vector>

namespace vcl::win32 {

// What forms and panels do for the controls inside them: hand on their
// notifications, give them colours, paint the background. True when
// `message` was one of those.
bool ContainerMessage(TWin32Window &self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

class TWin32Form : public TWin32Handle<TWSForm> {
public:
    explicit TWin32Form(TForm &form);

    void SetBounds(const TRect &bounds) override;
    void SetCaption(const String &caption) override;
    void ShowWindow() override;
    void HideWindow() override;
    void Activate() override;
    void Close() override;
    void SetTabOrder(const std::vector<TWSControl *> &controls) override;
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Tab and Shift+Tab: the focus to the next control in the form's own
    // order that can take it.
    void MoveFocus(bool backwards);
    // The form a window is in, when it is one of the program's.
    static TWin32Form *Of(HWND hwnd);

private:
    HWND NextTab(HWND from, bool backwards) const;
    // The outer size for a client size, with this window's frame.
    SIZE OuterSize(int clientWidth, int clientHeight) const;
    void PlaceOnFirstShow();
    void FocusFirst();

    TForm &form;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The client size the form last asked for, which the window keeps
    // however large it is.
    TSize asked;
    bool placed = false;
    HWND lastFocus = nullptr;
    std::vector<HWND> tabOrder;
};

} // namespace vcl::win32
