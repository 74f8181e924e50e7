// Where to put a top-level window so that the whole of it, frame included,
// is centred on the screen as the original platform centres windows, or
// stands where it was designed to, and as much of it as fits stays on the
// screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace vcl::qt {

// Writes the Motif hints of a top-level window as its flags say: what it
// may do (move, resize, and minimise, maximise or close where it has those
// buttons) and what its frame shows (border, caption, resize handles, and
// the window menu and buttons it has). On X11 only; before it is mapped.
void SetMotifHints(QWidget *window);

// Asks the window manager, before `window` shows, which frame it will put
// around it; its hints (caption, kind of window) must be set. Asking as soon
// as they are lets the window manager answer while the window is built.
void AskFrameExtents(QWidget *window);

// That frame, asked for now unless AskFrameExtents was called; none where no
// window manager answers.
QMargins FrameExtents(QWidget *window);

// Where the frame of `window` goes when it is to stand at `frame` (its top-
// left corner): there, or moved into `workArea` as KeepInWorkArea says.
QPoint FramePositionInWorkArea(QWidget *window, const QPoint &frame, const QRect &workArea);

// Where the client area of `window` goes so that the window, frame
// included, is centred on `screen`, and kept in `workArea`. The window
// exists natively by then.
QPoint CentredClientPosition(QWidget *window, const QRect &screen, const QRect &workArea);

} // namespace vcl::qt
