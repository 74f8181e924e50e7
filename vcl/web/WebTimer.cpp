#include "WebTimer.h"

#include "WebImports.h"

#include <unordered_map>

namespace vcl::web {

namespace {

std::unordered_map<int, TTimer *> &Running()
{
    static auto *running = new std::unordered_map<int, TTimer *>;
    return *running;
}

int nextRun = 1;

} // namespace

TWebTimer::~TWebTimer()
{
    Stop();
}

bool TWebTimer::Start(int milliseconds)
{
    Stop();
    running = nextRun++;
    Running()[running] = &timer;
    vcl_web_timer_start(running, milliseconds);
    return true;
}

void TWebTimer::Stop()
{
    if (!running)
        return;
    vcl_web_timer_stop(running);
    Running().erase(running);
    running = 0;
}

void TWebTimer::Tick(int id)
{
    auto found = Running().find(id);
    if (found != Running().end())
        found->second->Tick();
}

} // namespace vcl::web
