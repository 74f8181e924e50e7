#include "QtHandles.h"

#include "QtControls.h"

namespace vcl::qt {

QWidget *ExistingWidgetOf(const TControl *control)
{
    auto *qt = control ? dynamic_cast<TQtWidget *>(control->Handle()) : nullptr;
    return qt ? qt->Widget() : nullptr;
}

QWidget *WidgetOf(TControl *control)
{
    control->HandleNeeded();
    return ExistingWidgetOf(control);
}

} // namespace vcl::qt
