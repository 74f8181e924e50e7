#include "Win32Timer.h"

#include "Win32WidgetSet.h"

namespace vcl::win32 {

bool TWin32Timer::Start(int milliseconds)
{
    Stop();
    id = Win32WidgetSet().StartTimer(this, window, milliseconds);
    return id != 0;
}

void TWin32Timer::Stop()
{
    if (id)
        Win32WidgetSet().StopTimer(window, id);
    id = 0;
}

} // namespace vcl::win32
