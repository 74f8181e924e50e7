#include "ScrollBox.h"

#include "LayoutReader.h"

namespace vcl {

TScrollBox::TScrollBox(TComponent *AOwner) : TWinControl(AOwner)
{
    bounds = {0, 0, 185, 41};
    color = clBtnFace;
}

bool TScrollBox::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == "HorzScrollBar.Range")
        horzRange = value.ToInteger(0);
    else if (name == "VertScrollBar.Range")
        vertRange = value.ToInteger(0);
    else if (name == "AutoScroll") {
        // Ranges come from the layout; working them out from the children is
        // not offered.
        if (value.ToBoolean())
            TLayoutValue::Throw("only False is supported");
    } else
        return TWinControl::ReadProperty(name, value);
    return true;
}

std::unique_ptr<TWSControl> TScrollBox::CreateHandle(TWSWinControl &parent)
{
    return WidgetSet().CreateScrollBox(*this, parent);
}

} // namespace vcl
