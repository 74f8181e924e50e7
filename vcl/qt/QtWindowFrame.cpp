#include "QtWindowFrame.h"

#include "vcl/Types.h"

#include <QGuiApplication>
#include <QWidget>
#include <QVariant>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vcl::qt {

namespace {

struct Atoms {
    xcb_atom_t request = XCB_ATOM_NONE, extents = XCB_ATOM_NONE, supported = XCB_ATOM_NONE;
};

// Asked once for the connection, all three in one round trip.
const Atoms &FrameAtoms(xcb_connection_t *c)
{
    static xcb_connection_t *askedOf = nullptr;
    static Atoms atoms;
    if (askedOf == c)
        return atoms;
    const char *names[] = {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED"};
    xcb_atom_t *fields[] = {&atoms.request, &atoms.extents, &atoms.supported};
    xcb_intern_atom_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    for (int i = 0; i < 3; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        *fields[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    askedOf = c;
    return atoms;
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

bool Supported(xcb_connection_t *c, xcb_window_t root, const Atoms &atoms)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atoms.supported, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = values[i] == atoms.request;
    }
    std::free(reply);
    return found;
}

xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// False where the window manager does not offer to tell frames in advance.
bool SendRequest(xcb_connection_t *c, xcb_window_t window, const Atoms &atoms)
{
    if (!Supported(c, Root(c), atoms))
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms.request;
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    return true;
}

} // namespace

void SetMotifHints(QWidget *window)
{
    xcb_connection_t *c = X11Connection();
    if (!c)
        return;
    // The toolkit writes the functions alone for a caption with no buttons,
    // and a window manager then draws every decoration, window menu and
    // shade button among them: the decorations are written as the flags say.
    enum : std::uint32_t {
        hintFunctions = 1, hintDecorations = 2,
        resize = 2, move = 4, minimize = 8, maximize = 16, close = 32,
        border = 2, resizeHandles = 4, title = 8, menu = 16, minimizeButton = 32, maximizeButton = 64,
    };
    const Qt::WindowFlags flags = window->windowFlags();
    std::uint32_t functions = move | resize, decorations = border | resizeHandles | title;
    if (flags & Qt::WindowSystemMenuHint)
        decorations |= menu;
    if (flags & Qt::WindowMinimizeButtonHint) {
        functions |= minimize;
        decorations |= minimizeButton;
    }
    if (flags & Qt::WindowMaximizeButtonHint) {
        functions |= maximize;
        decorations |= maximizeButton;
    }
    if (flags & Qt::WindowCloseButtonHint)
        functions |= close;
    const std::uint32_t hints[5] = {hintFunctions | hintDecorations, functions, decorations, 0, 0};
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(sizeof name - 1), name), nullptr);
    if (atom) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32, 5,
                            hints);
        xcb_flush(c);
    }
    std::free(atom);
}

// The native window a widget asked the window manager about, so that its
// answer is waited for without asking again.
constexpr char askedFor[] = "vclFrameAskedFor";

void AskFrameExtents(QWidget *window)
{
    // Other window systems know their frames before a window shows.
    xcb_connection_t *c = X11Connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    if (SendRequest(c, id, FrameAtoms(c)))
        window->setProperty(askedFor, QVariant::fromValue(id));
}

QMargins FrameExtents(QWidget *window)
{
    xcb_connection_t *c = X11Connection();
    if (!c) {
        window->winId();
        return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    }
    const auto id = xcb_window_t(window->winId());
    const Atoms &atoms = FrameAtoms(c);
    const bool asked = window->property(askedFor) == QVariant::fromValue(id);
    window->setProperty(askedFor, QVariant());
    QMargins margins;
    if (ReadExtents(c, id, atoms.extents, margins))
        return margins;
    // The window's own hints (caption, dialog or not) are set already, so
    // the answer is for this window's frame.
    if (!asked && !SendRequest(c, id, atoms))
        return margins;
    // A window manager answers within a millisecond or two; one that does
    // not is not waited for long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!ReadExtents(c, id, atoms.extents, margins)) {
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return margins;
}

QPoint FramePositionInWorkArea(QWidget *window, const QPoint &frame, const QRect &workArea)
{
    const QSize outer = window->size().grownBy(FrameExtents(window));
    const TRect placed = KeepInWorkArea({frame.x(), frame.y(), outer.width(), outer.height()},
                                        {workArea.x(), workArea.y(), workArea.width(), workArea.height()});
    return {placed.Left, placed.Top};
}

QPoint CentredClientPosition(QWidget *window, const QRect &screen, const QRect &workArea)
{
    const QMargins frame = FrameExtents(window);
    const QSize outer = window->size().grownBy(frame);
    const QPoint centred(screen.x() + (screen.width() - outer.width()) / 2,
                         screen.y() + (screen.height() - outer.height()) / 2);
    return FramePositionInWorkArea(window, centred, workArea) + QPoint(frame.left(), frame.top());
}

} // namespace vcl::qt
