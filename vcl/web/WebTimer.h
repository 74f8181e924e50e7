// A timer ticking through the page's event queue, as the window system's
// timer messages do: a tick waits in the queue until the loop takes it, and
// one waiting tick stands for any that came meanwhile.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/WidgetSet.h"

namespace vcl::web {

class TWebTimer : public TWSTimer {
public:
    explicit TWebTimer(TTimer &timer) : timer(timer) {}
    ~TWebTimer() override;
    bool Start(int milliseconds) override;
    void Stop() override;

    // From the event loop: the tick of run `id`, if that run still goes on.
    static void Tick(int id);

private:
    TTimer &timer;
    // Each start gets an id of its own, so that a tick queued before a stop
    // is not taken for the next run's.
    int running = 0;
};

} // namespace vcl::web
