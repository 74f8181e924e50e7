#include "QtSessionBus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace vcl::qt {

namespace {

using Clock = std::chrono::steady_clock;

// A value of an address, its %XX escapes undone.
std::string Unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            unsigned byte = 0;
            if (std::sscanf(std::string(value.substr(i + 1, 2)).c_str(), "%2x", &byte) == 1) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// The socket a "unix:" address names; empty for any other kind of address.
std::optional<sockaddr_un> SocketOf(std::string_view address, socklen_t &length)
{
    if (!address.starts_with("unix:"))
        return std::nullopt;
    address.remove_prefix(5);
    while (!address.empty()) {
        const std::string_view pair = address.substr(0, address.find(','));
        address.remove_prefix(std::min(address.size(), pair.size() + 1));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        const std::string path = Unescaped(pair.substr(equals + 1));
        const bool abstract = key == "abstract";
        if ((key != "path" && !abstract) || path.size() + 1 > sizeof(sockaddr_un::sun_path))
            continue;
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        // An abstract name starts with a NUL and is not NUL-terminated.
        std::memcpy(where.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        return where;
    }
    return std::nullopt;
}

// Waits for `events` on `fd` until `deadline`; false when it passes.
bool Await(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{fd, events, 0};
        const int ready = poll(&watched, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // the next call says what went wrong
    }
}

enum class Outcome { Answers, Silent, Refused };

Outcome Ask(const sockaddr_un &where, socklen_t length, Clock::time_point deadline)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Outcome::Refused;
    struct Closing {
        int fd;
        ~Closing() { close(fd); }
    } closing{fd};
    if (connect(fd, reinterpret_cast<const sockaddr *>(&where), length) != 0) {
        if (errno != EAGAIN && errno != EINPROGRESS)
            return Outcome::Refused;
        if (!Await(fd, POLLOUT, deadline))
            return Outcome::Silent;
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return Outcome::Refused;
    }
    // The first words of the protocol: a NUL, then an offer to be known by
    // the user id, in hexadecimal digits of its decimal form.
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    char digit[4];
    for (char c : std::to_string(getuid())) {
        std::snprintf(digit, sizeof digit, "%02x", unsigned(c));
        hello += digit;
    }
    hello += "\r\n";
    for (std::size_t sent = 0; sent < hello.size();) {
        if (!Await(fd, POLLOUT, deadline))
            return Outcome::Silent;
        const ssize_t n = send(fd, hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return Outcome::Answers; // it hung up: the toolkit finds that out at once
        if (n > 0)
            sent += std::size_t(n);
    }
    // Any answer, or hanging up, is not waiting for ever.
    if (!Await(fd, POLLIN, deadline))
        return Outcome::Silent;
    return Outcome::Answers;
}

} // namespace

TBusAnswer AskSessionBus(const std::string &address, int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::string_view rest = address;
    // Tried in turn, as the bus library tries them: the first that takes
    // the connection is the one it keeps.
    while (!rest.empty()) {
        const std::string_view one = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), one.size() + 1));
        if (one.empty())
            continue;
        socklen_t length = 0;
        const std::optional<sockaddr_un> where = SocketOf(one, length);
        if (!where)
            return TBusAnswer::Answers;
        switch (Ask(*where, length, deadline)) {
        case Outcome::Answers:
            return TBusAnswer::Answers;
        case Outcome::Silent:
            return TBusAnswer::Silent;
        case Outcome::Refused:
            break;
        }
    }
    return TBusAnswer::Unreached;
}

} // namespace vcl::qt
