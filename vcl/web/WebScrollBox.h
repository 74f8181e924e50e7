// The scrolling panel as one of the page's elements, a <div>.
#pragma once

#include "WebControls.h"

#include "vcl/ScrollBox.h"

namespace vcl::web {

class TWebScrollBox : public TWebHandle<TWSScrollBox> {
public:
    TWebScrollBox(TScrollBox &box, TWSWinControl &parent);
    void SetColor(TColor color) override;
};

} // namespace vcl::web
