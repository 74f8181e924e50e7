#include "QtWindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vcl::qt {

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window's _NET_FRAME_EXTENTS, false while the window manager has not
// set them.
bool ReadExtents(xcb_connection_t *c, xcb_window_t window, xcb_atom_t extents, QMargins &margins)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool found = reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16;
    if (found) {
        const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        margins = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }
    std::free(reply);
    return found;
}

bool Supported(xcb_connection_t *c, xcb_window_t root, xcb_atom_t what)
{
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == what;
    }
    std::free(reply);
    return found;
}

} // namespace

QMargins FrameExtents(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        // Other window systems know their frames before a window shows.
        window->winId();
        return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    }
    xcb_connection_t *c = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    QMargins margins;
    if (!Supported(c, root, request))
        return margins;
    // The window's own hints (caption, dialog or not) are set already, so
    // the answer is for this window's frame.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    // A window manager answers at once; one that does not is not waited for
    // long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!ReadExtents(c, id, extents, margins)) {
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return margins;
}

QPoint CentredClientPosition(QWidget *window, const QRect &screen)
{
    const QMargins frame = FrameExtents(window);
    const QSize outer = window->size().grownBy(frame);
    return {screen.x() + (screen.width() - outer.width()) / 2 + frame.left(),
            screen.y() + (screen.height() - outer.height()) / 2 + frame.top()};
}

} // namespace vcl::qt
