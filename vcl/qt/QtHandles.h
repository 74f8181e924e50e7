// The Qt widgets behind the layer's controls, for the backend and for tests
// that look at what the toolkit shows.
#pragma once

#include "vcl/Controls.h"

#include <QPointer>
#include <QWidget>

namespace vcl::qt {

// The control's widget, made first if it has none yet (with its window's).
QWidget *WidgetOf(TControl *control);
// The control's widget, or null while it has none.
QWidget *ExistingWidgetOf(const TControl *control);

} // namespace vcl::qt
