// Whether the session bus answers, asked with a time limit. The toolkit's
// own connection waits for a bus's answer without one: a bus that takes
// connections and never answers would hold the program before its first
// window, for ever.
#pragma once

#include <string>

namespace vcl::qt {

enum class TBusAnswer {
    Answers,   // the first bus that takes the connection answers it
    Silent,    // one takes it and says nothing within the limit
    Unreached, // none takes it, which the toolkit finds out at once too
};

// Asks the first bus in `address` (as DBUS_SESSION_BUS_ADDRESS gives it)
// that takes a connection to authenticate this process, waiting up to
// `milliseconds` in all. Only sockets are asked; a bus reached another way
// (autolaunch:, tcp:...) counts as answering.
TBusAnswer AskSessionBus(const std::string &address, int milliseconds);

} // namespace vcl::qt
