// Timers in Qt.
#pragma once

#include "vcl/ExtCtrls.h"

#include <QObject>

namespace vcl::qt {

class TQtTimer : public QObject, public TWSTimer {
public:
    explicit TQtTimer(TTimer &timer) : timer(timer) {}
    bool Start(int milliseconds) override;
    void Stop() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    TTimer &timer;
    int id = 0;
};

} // namespace vcl::qt
