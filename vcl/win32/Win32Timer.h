// Timers through SetTimer.
#pragma once

#include "Win32.h"

#include "vcl/ExtCtrls.h"

namespace vcl::win32 {

// A timer ticks on the program's hidden window.
class TWin32Timer : public TWSTimer {
public:
    TWin32Timer(TTimer &timer, HWND window) : timer(timer), window(window) {}
    ~TWin32Timer() override { Stop(); }
    // The window system's own floor of 10 ms applies.
    bool Start(int milliseconds) override;
    void Stop() override;
    void Tick() { timer.Tick(); }

private:
    TTimer &timer;
    HWND window;
    UINT_PTR id = 0;
};

} // namespace vcl::win32
