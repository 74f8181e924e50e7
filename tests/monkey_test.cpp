// Thousands of seeded random events through the real program, one program
// run after another, on whichever backend the tests are built for: any text
// typed, committed by an input method or pasted (up to a megabyte), focus
// moves, clicks of every kind on every control, Suite at every stage, each
// dialog dismissed a random way, Quitter and every way out. Nothing may
// crash or hang, and after every event what the windows show must still
// make sense. The parts: monkey/Generators (what is made up), monkey/Watchdog
// (a hang ends the run with its seed), monkey/Episode (one program run).
//
//   VEROLUNE_MONKEY_SEED    the seed (default below); failures print it
//   VEROLUNE_MONKEY_EVENTS  how many events in all (default below)
#include "monkey/Episode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint64_t defaultSeed = 20240611;
constexpr int defaultEvents = 2000;
// Far beyond what any event takes, even sanitized on a loaded machine; only a
// hang gets there.
constexpr int stepLimitSeconds = 120;

std::uint64_t Setting(const char *name, std::uint64_t otherwise)
{
    const char *text = std::getenv(name);
    char *end = nullptr;
    const unsigned long long value = text ? std::strtoull(text, &end, 10) : 0;
    return text && *text && end && !*end && value > 0 ? value : otherwise;
}

} // namespace

TEST(Monkey, RandomEventsLeaveTheProgramConsistent)
{
    const std::uint64_t seed = Setting("VEROLUNE_MONKEY_SEED", defaultSeed);
    const int events = int(Setting("VEROLUNE_MONKEY_EVENTS", defaultEvents));
    SCOPED_TRACE("replay with VEROLUNE_MONKEY_SEED=" + std::to_string(seed) +
                 " VEROLUNE_MONKEY_EVENTS=" + std::to_string(events));
    // Said first too, so that a crash log carries it.
    std::printf("monkey: VEROLUNE_MONKEY_SEED=%llu VEROLUNE_MONKEY_EVENTS=%d\n", static_cast<unsigned long long>(seed),
                events);
    std::fflush(stdout);

    monkey::Random random(seed);
    monkey::Tally tally;
    monkey::Watchdog watchdog(seed, stepLimitSeconds);
    while (tally.events < events && !HasFailure()) {
        monkey::Episode episode(random, tally, watchdog, std::min(events - tally.events, 100 + random.Below(900)));
        episode.Run();
    }

    std::printf("monkey: seed %llu, %d events in %d runs; Suite: %d no stage, %d A, %d B, %d C, %d reveals; "
                "dialogs by OK %d, Enter %d, Escape %d, close box %d; ended by Ciao! %d, closing About %d, "
                "closing the test window %d, running out %d; %d pastes of 100000 units or more\n",
                static_cast<unsigned long long>(seed), tally.events, tally.episodes, tally.suite[0], tally.suite[1],
                tally.suite[2], tally.suite[3], tally.suite[4], tally.dismissed[0], tally.dismissed[1],
                tally.dismissed[2], tally.dismissed[3], tally.endings[0], tally.endings[1], tally.endings[2],
                tally.endings[3], tally.megabytes);
    // A run long enough to mean something has been through every stage.
    if (events >= 1000 && !HasFailure()) {
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_GT(tally.suite[kind], 0) << "Suite outcome " << kind << " never happened";
        EXPECT_GE(tally.episodes, 2);
    }
}
