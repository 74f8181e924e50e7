// Timers.
#pragma once

#include "Classes.h"

namespace vcl {

class TimerObject;

// Ticks every Interval milliseconds while Enabled. Intervals below the window
// system's floor of 10 ms tick every 10 ms; Interval still reads what was set.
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

    Property<&TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
    Property<&TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
    TNotifyEvent OnTimer;

    // Whether the toolkit is ticking this timer now.
    bool Running() const;

    bool ReadProperty(const String &name, const TLayoutValue &value) override;
    bool BindEvent(const String &name, const TNotifyEvent &handler) override;
    using TComponent::BindEvent;
    void Loaded() override;

private:
    friend class TimerObject;
    void UpdateTimer();
    void Tick();

    bool enabled = true;
    int interval = 1000;
    std::unique_ptr<TimerObject> timer;
};

} // namespace vcl
