// The Win32 backend's widget set.
#pragma once

#include "Win32.h"

#include "vcl/WidgetSet.h"

#include <deque>
#include <exception>
#include <map>
#include <set>
#include <vector>

namespace vcl::win32 {

class TWin32Timer;

class TWin32WidgetSet : public TWidgetSet {
public:
    void Initialize() override;
    void Finalize() override;
    void Run() override;
    void Quit() override;
    void QueueCall(std::function<void()> call) override;

    void SetApplicationTitle(const String &title) override;
    int ScreenPixelsPerInch() override;
    TRect ScreenRect() override;
    TRect WorkArea() override;

    bool FontInstalled(const String &family) override;
    String DrawnFace(const TFont &font) override;
    double TextHeight(const TFont &font) override;
    TSize TextExtent(const TFont &font, const String &text, int wrapWidth) override;

    void ShowMessageBox(const TMessageBox &box) override;

    std::unique_ptr<TWSForm> CreateForm(TForm &form) override;
    std::unique_ptr<TWSScrollBox> CreateScrollBox(TScrollBox &box, TWSWinControl &parent) override;
    std::unique_ptr<TWSEdit> CreateEdit(TEdit &edit, TWSWinControl &parent) override;
    std::unique_ptr<TWSMemo> CreateMemo(TMemo &memo, TWSWinControl &parent) override;
    std::unique_ptr<TWSLabel> CreateLabel(TLabel &label, TWSWinControl &parent) override;
    std::unique_ptr<TWSButton> CreateButton(TButton &button, TWSWinControl &parent) override;
    std::unique_ptr<TWSTimer> CreateTimer(TTimer &timer) override;

    // The hidden window timers tick on and queued calls arrive at; made on
    // first need, even before Initialize, as a toolkit's timers work then.
    HWND Utility();
    // The program's own window, titled as the program, which owns every
    // other: the one taskbar button, as the platform's forms programs have
    // it. It has no area; it shows once the first window does.
    HWND ApplicationWindow();
    void ShowApplicationWindow();
    // After `window` was shown active: under Wine, whose window manager
    // decides the X focus, has the manager offer the focus again, which
    // Wine then gives to the window active in the program.
    void OfferFocus(HWND window);
    // The window that had the keyboard last, where activating the program
    // from its taskbar button returns.
    void Activated(HWND window) { lastActive = window; }
    // Minimised as a whole, from any of its windows or its button.
    void MinimizeApplication();
    // A modal dialog turns a window off while it shows; turned on again
    // when released by every dialog that holds it, if its control (when it
    // has one) still wants it on.
    void HoldForDialog(HWND window);
    void ReleaseFromDialog(HWND window);
    bool HeldByDialog(HWND window) const;

    // On the hidden window, on the layer's one thread (the core checks
    // it); 0 when the window system refuses the timer.
    UINT_PTR StartTimer(TWin32Timer *timer, HWND window, int milliseconds);
    void StopTimer(HWND window, UINT_PTR id);

    // A loop ends when its flag is set, by Quit or by its owner. `filter`
    // sees each message first and returns true for those it handled; while
    // the loop runs, it sees the messages of whatever handles them (see
    // HandleMessage), the loops of code running inside this one too.
    void RunLoop(const bool &done, const std::function<bool(MSG &)> &filter = {});
    // The filter of the innermost loop running; null when it has none.
    const std::function<bool(MSG &)> *Filter() const { return filters.empty() ? nullptr : filters.back(); }
    // An exception a window procedure caught, carried past the window
    // system's frames to the loop, which throws it again.
    void Defer(std::exception_ptr error) { deferred = error; }
    void ThrowDeferred();

private:
    LRESULT UtilityMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK UtilityProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ApplicationMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ApplicationProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RestoreApplication();

    HWND application = nullptr;
    String title;
    HWND lastActive = nullptr;
    // The program's window was just mapped: the window manager offers it the
    // focus without being asked again.
    bool offered = false;
    // The windows minimising the program hid, shown again on restoring it.
    std::vector<HWND> minimized;
    std::multiset<HWND> held;

    HWND utility = nullptr;
    std::deque<std::function<void()>> calls;
    std::map<UINT_PTR, TWin32Timer *> timers;
    UINT_PTR nextTimer = 1;
    std::vector<bool *> loops;
    std::vector<const std::function<bool(MSG &)> *> filters;
    std::exception_ptr deferred;
};

TWin32WidgetSet &Win32WidgetSet();

// The program's window classes, registered once, each named after the
// program ("VeroluneForm").
enum class TWindowClass { Form, Box, MessageText, MessageBox, Utility, Application };
void RegisterClasses();
const wchar_t *ClassName(TWindowClass kind);

} // namespace vcl::win32
