#include "Win32ScrollBox.h"

#include "Win32Forms.h"
#include "Win32WidgetSet.h"

#include <algorithm>

namespace vcl::win32 {

TWin32ScrollBox::TWin32ScrollBox(TScrollBox &box, TWSWinControl &parent) : TWin32Handle(box), box(box)
{
    // Tab goes down into it; a sunken border.
    CreateChild(WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE, ClassName(TWindowClass::Box), {}, WS_CLIPCHILDREN, parent);
    UpdateRanges();
}

void TWin32ScrollBox::SetBounds(const TRect &bounds)
{
    TWin32Handle::SetBounds(bounds);
    UpdateRanges();
}

void TWin32ScrollBox::UpdateRanges()
{
    // Showing one bar takes room from the other's way: settle twice.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client;
        GetClientRect(hwnd, &client);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = std::max(0, box.Scale().ToScreen(box.HorzRange()) - 1);
        info.nPage = UINT(client.right);
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
        info.nMax = std::max(0, box.Scale().ToScreen(box.VertRange()) - 1);
        info.nPage = UINT(client.bottom);
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
}

void TWin32ScrollBox::Scroll(int bar, WORD request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd, bar, &info);
    const int line = 8;
    const int position = ScrollPosition(info, request, line, std::max<int>(line, int(info.nPage)));
    if (position == info.nPos)
        return;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(hwnd, bar, &info, TRUE);
    LONG &at = bar == SB_HORZ ? offset.x : offset.y;
    const int moved = at - position;
    at = position;
    ScrollWindowEx(hwnd, bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT TWin32ScrollBox::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ContainerMessage(*this, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_SIZE:
        UpdateRanges();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace vcl::win32
