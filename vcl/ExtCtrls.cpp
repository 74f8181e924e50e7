#include "ExtCtrls.h"

#include "LayoutReader.h"

#include <algorithm>
#include <climits>

namespace vcl {

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner) {}

TTimer::~TTimer()
{
    if (handle && running)
        handle->Stop();
}

void TTimer::SetEnabled(const bool &value)
{
    if (enabled == value)
        return;
    enabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(const int &value)
{
    if (interval == value)
        return;
    interval = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent &value)
{
    onTimer = value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    CheckLayerThread("TTimer");
    if (running) {
        handle->Stop();
        running = false;
    }
    if (!enabled || interval <= 0 || !onTimer || Loading())
        return;
    if (!handle)
        handle = WidgetSet().CreateTimer(*this);
    if (!handle->Start(std::max(interval, MinimumInterval)))
        throw EOutOfResources("Not enough timers available");
    running = true;
}

void TTimer::Tick()
{
    // A tick never runs inside another: ticks that come while the handler
    // still runs, inside a dialog it opened (the error box of an exception,
    // say), are dropped, as the window system drops ticks it could not
    // deliver in time.
    if (ticking)
        return;
    // The handler may free the timer.
    const std::weak_ptr<bool> alive = this->alive;
    ticking = true;
    Dispatch(onTimer, this);
    if (!alive.expired())
        ticking = false;
}

bool TTimer::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == "Enabled")
        Enabled = value.ToBoolean();
    else if (name == "Interval")
        Interval = value.ToInteger(0, INT_MAX);
    else
        return TComponent::ReadProperty(name, value);
    return true;
}

bool TTimer::BindEvent(const String &name, const TNotifyEvent &handler)
{
    if (name != "OnTimer")
        return false;
    OnTimer = handler;
    return true;
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

} // namespace vcl
