// The scrolling panel in Win32.
#pragma once

#include "Win32Controls.h"

#include "vcl/ScrollBox.h"

namespace vcl::win32 {

class TWin32ScrollBox : public TWin32Handle<TWSScrollBox> {
public:
    TWin32ScrollBox(TScrollBox &box, TWSWinControl &parent);
    void SetBounds(const TRect &bounds) override;
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Bars show only where the ranges are larger than what shows.
    void UpdateRanges();
    void Scroll(int bar, WORD request);

    TScrollBox &box;
    POINT offset{};
};

} // namespace vcl::win32
