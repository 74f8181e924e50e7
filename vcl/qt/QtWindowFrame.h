// Where to put a top-level window so that the whole of it, frame included,
// is centred on the screen as the original platform centres windows.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace vcl::qt {

// The frame the window manager will put around `window`, asked of it before
// the window shows; none where no window manager answers.
QMargins FrameExtents(QWidget *window);

// Where the client area of `window` goes so that the window, frame
// included, is centred on `screen`. The window exists natively by then.
QPoint CentredClientPosition(QWidget *window, const QRect &screen);

} // namespace vcl::qt
