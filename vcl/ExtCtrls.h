// Timers.
#pragma once

#include "Classes.h"
#include "WidgetSet.h"

#include <memory>

namespace vcl {

// Ticks every Interval milliseconds while it is enabled and has a handler.
// Intervals below the window system's floor of 10 ms tick every 10 ms;
// Interval still reads what was set.
class TTimer : public TComponent {
public:
    static constexpr const char *StaticClassName = "TTimer";
    static constexpr int MinimumInterval = 10;

    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(const bool &value);
    int GetInterval() const { return interval; }
    void SetInterval(const int &value);
    TNotifyEvent GetOnTimer() const { return onTimer; }
    void SetOnTimer(const TNotifyEvent &value);

    Property<&TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
    Property<&TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
    // Assigning a handler starts an enabled timer; clearing it stops one.
    Property<&TTimer::GetOnTimer, &TTimer::SetOnTimer> OnTimer{this};

    // Whether the window system is ticking this timer now.
    bool Running() const { return running; }

    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    bool BindEvent(const String &name, const TNotifyEvent &handler) override;
    using TComponent::BindEvent;
    void Loaded() override;

    // From the backend, on each tick.
    void Tick();

private:
    // Every setter ends here, so a timer runs exactly when it should, after
    // the whole window has loaded.
    void UpdateTimer();

    bool enabled = true;
    int interval = 1000;
    TNotifyEvent onTimer;
    bool running = false;
    bool ticking = false;
    // Gone with the timer, which a handler may free while it ticks.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unique_ptr<TWSTimer> handle;
};

} // namespace vcl
