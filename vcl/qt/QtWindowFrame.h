// Where to put a top-level window so that the whole of it, frame included,
// is centred on the screen as the original platform centres windows.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace vcl::qt {

// Asks the window manager, before `window` shows, which frame it will put
// around it; its hints (caption, kind of window) must be set. Asking as soon
// as they are lets the window manager answer while the window is built.
void AskFrameExtents(QWidget *window);

// That frame, asked for now unless AskFrameExtents was called; none where no
// window manager answers.
QMargins FrameExtents(QWidget *window);

// Where the client area of `window` goes so that the window, frame
// included, is centred on `screen`. The window exists natively by then.
QPoint CentredClientPosition(QWidget *window, const QRect &screen);

} // namespace vcl::qt
