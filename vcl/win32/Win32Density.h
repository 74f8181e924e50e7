// Each monitor's density, as the manifest's per-monitor awareness asks:
// from the functions Windows 8.1 and 10 added, loaded where present, and
// the system's density where not (Windows 7 and 8).
#pragma once

#include "Win32.h"

namespace vcl::win32 {

// The density of the monitor that holds `point`, or of the nearest.
int DensityAt(POINT point);
// The density of the monitor `window` is on, as the system last told it.
int DensityOf(HWND window);
// AdjustWindowRectEx, with the frame at `dpi` where the system can say it.
void AdjustForDensity(RECT &rect, DWORD style, DWORD exStyle, int dpi);

} // namespace vcl::win32
