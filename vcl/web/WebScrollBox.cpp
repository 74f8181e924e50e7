#include "WebScrollBox.h"

namespace vcl::web {

TWebScrollBox::TWebScrollBox(TScrollBox &box, TWSWinControl &parent) : TWebHandle(box, TWebKind::ScrollBox, &parent)
{
    vcl_web_scroll_range(id, box.Scale().ToScreen(box.HorzRange()), box.Scale().ToScreen(box.VertRange()));
    Initialize();
}

void TWebScrollBox::SetColor(TColor color)
{
    vcl_web_color(id, CssColor(color));
}

} // namespace vcl::web
