/* What the real-window tests need from X that the stock tools lack.
 *
 *   xwin watch          one line per window mapped or unmapped, in the order
 *                       the server did it: "map 0x400006 Information"
 *   xwin delete WINDOW  send WM_DELETE_WINDOW, as a window manager's close does
 *   xwin close WINDOW   ask the window manager to close WINDOW (_NET_CLOSE_WINDOW)
 *   xwin maximize WINDOW  ask the window manager to maximise WINDOW (_NET_WM_STATE)
 *   xwin mark           make "xwin watch" print "mark": all it printed before
 *                       happened before this */
#include "xw.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Windows with a title only: frames and helpers have none. `reported`
 * keeps a map both caught as an event and found by asking from being told
 * twice. */
static void Report(XwWindow *w)
{
    if (w->mapped && !w->reported) {
        char *name = XwTitle(w->window);
        if (name) {
            printf("map 0x%x %s\n", w->window, name);
            w->reported = 1;
        }
        free(name);
    } else if (!w->mapped && w->reported) {
        printf("unmap 0x%x\n", w->window);
        w->reported = 0;
    }
    fflush(stdout);
}

/* Until the server goes away, which ends the process (XwNext). */
_Noreturn static void Watch(void)
{
    const xcb_atom_t mark = XwAtom("_XWIN_MARK");
    XwWatchRoot(XCB_EVENT_MASK_PROPERTY_CHANGE, XwWithOverrideRedirect);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XwEvent e = XwNext(XW_FOREVER);
        xcb_window_t about = XCB_NONE;
        switch (e.event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY:
            about = ((xcb_create_notify_event_t *)e.event)->window;
            break;
        case XCB_MAP_NOTIFY:
            about = ((xcb_map_notify_event_t *)e.event)->window;
            break;
        case XCB_UNMAP_NOTIFY:
            about = ((xcb_unmap_notify_event_t *)e.event)->window;
            break;
        case XCB_DESTROY_NOTIFY:
            about = ((xcb_destroy_notify_event_t *)e.event)->window;
            break;
        case XCB_PROPERTY_NOTIFY:
            if (((xcb_property_notify_event_t *)e.event)->atom == mark) {
                printf("mark\n");
                fflush(stdout);
            }
            break;
        }
        XwWindow *w = about ? XwFind(about) : NULL;
        if (w)
            Report(w);
        free(e.event);
    }
}

int main(int argc, char **argv)
{
    const int bare = argc == 2 && (strcmp(argv[1], "watch") == 0 || strcmp(argv[1], "mark") == 0);
    if (!bare && argc != 3) {
        fprintf(stderr, "usage: xwin watch | xwin mark | xwin delete|close|maximize WINDOW\n");
        return 2;
    }
    if (XwOpen("xwin") != 0)
        return 1;
    if (strcmp(argv[1], "watch") == 0)
        Watch();
    if (strcmp(argv[1], "mark") == 0) {
        const uint32_t now = 0;
        xcb_void_cookie_t cookie = xcb_change_property_checked(xwConn, XCB_PROP_MODE_REPLACE, xwRoot,
                                                               XwAtom("_XWIN_MARK"), XCB_ATOM_CARDINAL, 32, 1, &now);
        return xcb_request_check(xwConn, cookie) ? 1 : 0;
    }

    const xcb_window_t window = (xcb_window_t)strtoul(argv[2], NULL, 0);
    int error;
    if (strcmp(argv[1], "delete") == 0)
        error = XwDelete(window);
    else if (strcmp(argv[1], "close") == 0)
        error = XwAskClose(window);
    else if (strcmp(argv[1], "maximize") == 0)
        error = XwAskMaximize(window);
    else {
        fprintf(stderr, "xwin: unknown command %s\n", argv[1]);
        return 2;
    }
    if (error)
        fprintf(stderr, "xwin: window 0x%x: X error %d\n", window, error);
    return error ? 1 : 0;
}
