#include "QtTimer.h"

#include <QTimerEvent>

namespace vcl::qt {

bool TQtTimer::Start(int milliseconds)
{
    Stop();
    id = startTimer(milliseconds, Qt::PreciseTimer);
    return id != 0;
}

void TQtTimer::Stop()
{
    if (id)
        killTimer(id);
    id = 0;
}

void TQtTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == id)
        timer.Tick();
}

} // namespace vcl::qt
