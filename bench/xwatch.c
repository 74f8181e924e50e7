#define _GNU_SOURCE
#include "xwatch.h"

#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

xcb_connection_t *xwConn;
xcb_screen_t *xwScreen;
xcb_window_t xwRoot;
uint8_t xwDamageEvent;

enum { MaxWindows = 4096 };
static XwWindow windows[MaxWindows];
static int windowCount;

double XwNow(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

void XwOpen(int needTest)
{
    xwConn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(xwConn)) {
        fprintf(stderr, "cannot reach the X display\n");
        exit(2);
    }
    /* The commands started from here must not inherit the connection. */
    fcntl(xcb_get_file_descriptor(xwConn), F_SETFD, FD_CLOEXEC);
    xwScreen = xcb_setup_roots_iterator(xcb_get_setup(xwConn)).data;
    xwRoot = xwScreen->root;

    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(xwConn, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "the X server has no DAMAGE extension\n");
        exit(2);
    }
    xwDamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(xwConn, xcb_damage_query_version(xwConn, 1, 1), NULL));
    if (needTest) {
        xcb_test_get_version_reply_t *test =
            xcb_test_get_version_reply(xwConn, xcb_test_get_version(xwConn, 2, 2), NULL);
        if (!test) {
            fprintf(stderr, "the X server has no XTEST extension\n");
            exit(2);
        }
        free(test);
    }
}

void XwSync(void)
{
    free(xcb_get_input_focus_reply(xwConn, xcb_get_input_focus(xwConn), NULL));
}

void XwWatchRoot(void)
{
    /* Merged with what others select: the window manager's redirect stays. */
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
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
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(xwConn, window, XCB_CW_EVENT_MASK, &mask);
    w->damage = xcb_generate_id(xwConn);
    xcb_damage_create(xwConn, w->damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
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

char *XwTitle(xcb_window_t window)
{
    static xcb_atom_t netName, utf8;
    if (!netName) {
        xcb_intern_atom_reply_t *a =
            xcb_intern_atom_reply(xwConn, xcb_intern_atom(xwConn, 0, 12, "_NET_WM_NAME"), NULL);
        xcb_intern_atom_reply_t *b =
            xcb_intern_atom_reply(xwConn, xcb_intern_atom(xwConn, 0, 11, "UTF8_STRING"), NULL);
        netName = a ? a->atom : XCB_ATOM_NONE;
        utf8 = b ? b->atom : XCB_ATOM_NONE;
        free(a);
        free(b);
    }
    const xcb_atom_t names[2][2] = {{netName, utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
    for (int i = 0; i < 2; ++i) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            xwConn, xcb_get_property(xwConn, 0, window, names[i][0], names[i][1], 0, 1024), NULL);
        int length = reply ? xcb_get_property_value_length(reply) : 0;
        char *title = length > 0 ? strndup(xcb_get_property_value(reply), (size_t)length) : NULL;
        free(reply);
        if (title)
            return title;
    }
    return NULL;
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
        if (create->parent == xwRoot && !create->override_redirect)
            XwTrack(create->window);
    } else if (type == XCB_MAP_NOTIFY) {
        const xcb_map_notify_event_t *map = (const void *)e->event;
        XwWindow *w = map->event == map->window ? XwFind(map->window) : NULL;
        if (w) {
            w->mapped = e->at;
            w->late = 0;
            w->exposed = w->painted = 0;
        }
    } else if (type == XCB_UNMAP_NOTIFY) {
        const xcb_unmap_notify_event_t *unmap = (const void *)e->event;
        XwWindow *w = unmap->event == unmap->window ? XwFind(unmap->window) : NULL;
        if (w)
            w->mapped = w->exposed = w->painted = 0;
    } else if (type == XCB_EXPOSE) {
        const xcb_expose_event_t *expose = (const void *)e->event;
        XwWindow *w = XwFind(expose->window);
        if (w && w->mapped && !w->exposed)
            w->exposed = e->at;
    } else if (type == xwDamageEvent) {
        const xcb_damage_notify_event_t *damage = (const void *)e->event;
        XwWindow *w = XwFind(damage->drawable);
        if (w) {
            w->lastDamage = e->at;
            if (w->exposed && !w->painted)
                w->painted = e->at;
        }
    }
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
        const double left = deadline - XwNow();
        if (left <= 0)
            return (XwEvent){NULL, XwNow()};
        struct pollfd fd = {xcb_get_file_descriptor(xwConn), POLLIN, 0};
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
