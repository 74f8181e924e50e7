#include "xw.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

xcb_connection_t *xwConn;
xcb_screen_t *xwScreen;
xcb_window_t xwRoot;
void (*xwOnTrack)(XwWindow *window);
void (*xwOnEvent)(const XwEvent *event);

enum { MaxWindows = 4096, MaxAtoms = 64 };
static XwWindow windows[MaxWindows];
static int windowCount;
static unsigned watchFlags;

double XwNow(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

int XwOpen(const char *who)
{
    xwConn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(xwConn)) {
        fprintf(stderr, "%s: cannot reach the X display\n", who);
        return -1;
    }
    fcntl(xcb_get_file_descriptor(xwConn), F_SETFD, FD_CLOEXEC);
    xwScreen = xcb_setup_roots_iterator(xcb_get_setup(xwConn)).data;
    xwRoot = xwScreen->root;
    return 0;
}

void XwSync(void)
{
    free(xcb_get_input_focus_reply(xwConn, xcb_get_input_focus(xwConn), NULL));
}

xcb_atom_t XwAtom(const char *name)
{
    static struct {
        const char *name;
        xcb_atom_t atom;
    } known[MaxAtoms];
    static int count;
    for (int i = 0; i < count; ++i)
        if (strcmp(known[i].name, name) == 0)
            return known[i].atom;
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(xwConn, xcb_intern_atom(xwConn, 0, (uint16_t)strlen(name), name), NULL);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    if (atom != XCB_ATOM_NONE && count < MaxAtoms) {
        known[count].name = strdup(name);
        known[count++].atom = atom;
    }
    return atom;
}

void *XwProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t longs, int *length)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(xwConn, xcb_get_property(xwConn, 0, window, property, type, 0, longs), NULL);
    *length = reply ? xcb_get_property_value_length(reply) : 0;
    void *value = NULL;
    if (*length > 0) {
        /* One byte more, so text comes back terminated. */
        value = calloc(1, (size_t)*length + 1);
        memcpy(value, xcb_get_property_value(reply), (size_t)*length);
    }
    free(reply);
    return value;
}

char *XwTitle(xcb_window_t window)
{
    const xcb_atom_t names[2][2] = {{XwAtom("_NET_WM_NAME"), XwAtom("UTF8_STRING")},
                                    {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
    for (int i = 0; i < 2; ++i) {
        int length;
        char *title = XwProperty(window, names[i][0], names[i][1], 1024, &length);
        if (title)
            return title;
    }
    return NULL;
}

int XwSendMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, const uint32_t data[5], uint32_t mask)
{
    xcb_client_message_event_t message;
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = about;
    message.type = type;
    memcpy(message.data.data32, data, sizeof message.data.data32);
    xcb_generic_error_t *error =
        xcb_request_check(xwConn, xcb_send_event_checked(xwConn, 0, to, mask, (const char *)&message));
    const int code = error ? error->error_code : 0;
    free(error);
    return code;
}

int XwDelete(xcb_window_t window)
{
    const uint32_t data[5] = {XwAtom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME};
    return XwSendMessage(window, window, XwAtom("WM_PROTOCOLS"), data, XCB_EVENT_MASK_NO_EVENT);
}

int XwAskClose(xcb_window_t window)
{
    /* Source 2: the request comes from a person's tool, not an application. */
    const uint32_t data[5] = {XCB_CURRENT_TIME, 2};
    return XwSendMessage(xwRoot, window, XwAtom("_NET_CLOSE_WINDOW"), data,
                         XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

int XwAskMaximize(xcb_window_t window)
{
    /* 1: add the states; source 2, as above. */
    const uint32_t data[5] = {1, XwAtom("_NET_WM_STATE_MAXIMIZED_VERT"), XwAtom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2};
    return XwSendMessage(xwRoot, window, XwAtom("_NET_WM_STATE"), data,
                         XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

void XwWatchRoot(uint32_t extraMask, unsigned flags)
{
    watchFlags = flags;
    /* Merged with what others select: the window manager's redirect stays. */
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | extraMask;
    xcb_change_window_attributes(xwConn, xwRoot, XCB_CW_EVENT_MASK, &mask);
    XwSync();
}

XwWindow *XwFind(xcb_window_t window)
{
    for (int i = 0; i < windowCount; ++i)
        if (windows[i].window == window)
            return &windows[i];
    return NULL;
}

XwWindow *XwTrack(xcb_window_t window)
{
    XwWindow *known = XwFind(window);
    if (known)
        return known;
    if (windowCount == MaxWindows)
        return NULL;
    XwWindow *w = &windows[windowCount++];
    memset(w, 0, sizeof *w);
    w->window = window;
    /* The window manager moves a client into a frame before mapping it;
     * listening on the window itself follows it there. */
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(xwConn, window, XCB_CW_EVENT_MASK, &mask);
    if (xwOnTrack)
        xwOnTrack(w);
    /* A map that happened before the selection took effect is not seen as an
     * event; record it now and say it is late. */
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(xwConn, xcb_get_window_attributes(xwConn, window), NULL);
    if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        w->mapped = XwNow();
        w->late = 1;
    }
    free(attributes);
    return w;
}

void XwTrackExisting(void)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(xwConn, xcb_query_tree(xwConn, xwRoot), NULL);
    if (!tree)
        return;
    xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(xwConn, xcb_get_window_attributes(xwConn, children[i]), NULL);
        /* Only windows that may still be mapped later matter. */
        if (attributes && !attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_UNMAPPED)
            XwTrack(children[i]);
        free(attributes);
    }
    free(tree);
}

/* Events read off the socket but not yet handed out, each stamped when read,
 * so the work done for one event (a reply awaited) does not delay the stamps
 * of those already read behind it. */
enum { MaxPending = 8192 };
static XwEvent pending[MaxPending];
static int pendingHead, pendingCount;

static void ReadAvailable(void)
{
    xcb_generic_event_t *event;
    while (pendingCount < MaxPending && (event = xcb_poll_for_event(xwConn))) {
        pending[(pendingHead + pendingCount) % MaxPending] = (XwEvent){event, XwNow()};
        ++pendingCount;
    }
}

static void Note(const XwEvent *e)
{
    const uint8_t type = e->event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const xcb_create_notify_event_t *create = (const void *)e->event;
        if (create->parent == xwRoot && (!create->override_redirect || (watchFlags & XwWithOverrideRedirect)))
            XwTrack(create->window);
    } else if (type == XCB_MAP_NOTIFY) {
        const xcb_map_notify_event_t *map = (const void *)e->event;
        XwWindow *w = map->event == map->window ? XwFind(map->window) : NULL;
        if (w) {
            w->mapped = e->at;
            w->late = 0;
            w->exposed = w->painted = 0;
        }
    } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
        /* Both carry the event and the window in the same places. */
        const xcb_unmap_notify_event_t *gone = (const void *)e->event;
        XwWindow *w = gone->event == gone->window ? XwFind(gone->window) : NULL;
        if (w)
            w->mapped = w->exposed = w->painted = 0;
    } else if (type == XCB_EXPOSE) {
        const xcb_expose_event_t *expose = (const void *)e->event;
        XwWindow *w = XwFind(expose->window);
        if (w && w->mapped && !w->exposed)
            w->exposed = e->at;
    } else if (xwOnEvent)
        xwOnEvent(e);
}

XwEvent XwNext(double deadline)
{
    for (;;) {
        ReadAvailable();
        if (pendingCount) {
            XwEvent e = pending[pendingHead];
            pendingHead = (pendingHead + 1) % MaxPending;
            --pendingCount;
            Note(&e);
            return e;
        }
        if (xcb_connection_has_error(xwConn)) {
            fprintf(stderr, "the X connection broke\n");
            exit(2);
        }
        struct pollfd fd = {xcb_get_file_descriptor(xwConn), POLLIN, 0};
        if (deadline == XW_FOREVER) {
            ppoll(&fd, 1, NULL, NULL);
            continue;
        }
        const double left = deadline - XwNow();
        if (left <= 0)
            return (XwEvent){NULL, XwNow()};
        /* Whole milliseconds would round short waits to busy loops or to
         * 1 ms of lateness; ppoll takes the exact remainder. */
        struct timespec wait = {(time_t)(left / 1e3), (long)((left - (double)(time_t)(left / 1e3) * 1e3) * 1e6)};
        ppoll(&fd, 1, &wait, NULL);
    }
}

uint32_t *XwPixels(xcb_window_t window, int x, int y, int w, int h)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        xwConn, xcb_get_image(xwConn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, (int16_t)x, (int16_t)y, (uint16_t)w,
                              (uint16_t)h, ~0u),
        NULL);
    if (!image)
        return NULL;
    const int length = xcb_get_image_data_length(image);
    uint32_t *pixels = NULL;
    /* Depth 24 and 32 come as 4 bytes a pixel in the server's byte order;
     * the machines this runs on are little-endian like their servers. */
    if (length == w * h * 4) {
        pixels = malloc((size_t)length);
        memcpy(pixels, xcb_get_image_data(image), (size_t)length);
        for (int i = 0; i < w * h; ++i)
            pixels[i] &= 0xffffff;
    }
    free(image);
    return pixels;
}

void XwToRoot(xcb_window_t window, int x, int y, int *rootX, int *rootY)
{
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        xwConn, xcb_translate_coordinates(xwConn, window, xwRoot, (int16_t)x, (int16_t)y), NULL);
    *rootX = reply ? reply->dst_x : x;
    *rootY = reply ? reply->dst_y : y;
    free(reply);
}
