#include "ExtCtrls.h"

#include "LayoutReader.h"

#include <QObject>
#include <QTimerEvent>

#include <algorithm>

namespace vcl {

class TimerObject : public QObject {
public:
    explicit TimerObject(TTimer *owner) : owner(owner) {}
    int id = 0;

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == id)
            owner->Tick();
    }

private:
    TTimer *owner;
};

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner), timer(std::make_unique<TimerObject>(this)) {}

TTimer::~TTimer()
{
    enabled = false;
    UpdateTimer();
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

bool TTimer::Running() const
{
    return timer->id != 0;
}

void TTimer::UpdateTimer()
{
    if (timer->id) {
        timer->killTimer(timer->id);
        timer->id = 0;
    }
    if (!enabled || interval <= 0 || !OnTimer || Loading())
        return;
    timer->id = timer->startTimer(std::max(interval, MinimumInterval), Qt::PreciseTimer);
    if (!timer->id)
        throw EOutOfResources(QStringLiteral("Not enough timers available"));
}

void TTimer::Tick()
{
    Dispatch([this] {
        if (OnTimer)
            OnTimer(this);
    });
}

bool TTimer::ReadProperty(const String &name, const TLayoutValue &value)
{
    if (name == QLatin1String("Enabled"))
        Enabled = value.ToBoolean();
    else if (name == QLatin1String("Interval"))
        Interval = value.ToInteger(0, INT_MAX);
    else
        return TComponent::ReadProperty(name, value);
    return true;
}

bool TTimer::BindEvent(const String &name, const TNotifyEvent &handler)
{
    if (name != QLatin1String("OnTimer"))
        return false;
    OnTimer = handler;
    UpdateTimer();
    return true;
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

} // namespace vcl
