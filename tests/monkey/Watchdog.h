// Gives up the whole monkey run when one step stays stuck: prints where and
// the seed that replays it, then ends the process, since a hung main thread
// cannot report anything itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace monkey {

#ifdef __EMSCRIPTEN__
// A page has one thread: a hang there is ended by the page's runner
// (tests/web/run-in-page.mjs), after the seed the test printed first.
class Watchdog {
public:
    Watchdog(std::uint64_t, int) {}
    void Step(int, const char *) {}
};
#else
class Watchdog {
public:
    Watchdog(std::uint64_t seed, int limitSeconds) : seed(seed), limitSeconds(limitSeconds), thread([this] { Watch(); })
    {
    }
    ~Watchdog()
    {
        done = true;
        thread.join();
    }
    // Each step starts the clock again.
    void Step(int number, const char *action)
    {
        this->action = action;
        this->number = number;
        started = Now();
    }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch()
    {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (Now() - started > limitSeconds * 1000LL) {
                std::fprintf(stderr, "monkey: event %d (%s) still running after %d s; VEROLUNE_MONKEY_SEED=%llu\n",
                             number.load(), action.load(), limitSeconds, static_cast<unsigned long long>(seed));
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    const std::uint64_t seed;
    const int limitSeconds;
    std::atomic<bool> done{false};
    std::atomic<long long> started{Now()};
    std::atomic<int> number{0};
    std::atomic<const char *> action{"start-up"};
    std::thread thread;
};
#endif

} // namespace monkey
