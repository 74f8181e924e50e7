/* What the real-window tests need from X that the stock tools lack.
 *
 *   xwin watch          one line per window mapped or unmapped, in the order
 *                       the server did it: "map 0x400006 Information"
 *   xwin delete WINDOW  send WM_DELETE_WINDOW, as a window manager's close does
 *   xwin close WINDOW   ask the window manager to close WINDOW (_NET_CLOSE_WINDOW)
 *   xwin mark           make "xwin watch" print "mark": all it printed before
 *                       happened before this
 *
 * xdotool can only poll for a window every half second, so it cannot tell
 * which of two windows came first, nor see one that shows only briefly. */
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static xcb_connection_t *conn;
static xcb_window_t root;

static xcb_atom_t Atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

/* The window's title, or NULL when it has none (frames, helper windows). */
static char *Name(xcb_window_t window)
{
    const xcb_atom_t names[2][2] = {{Atom("_NET_WM_NAME"), Atom("UTF8_STRING")}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
    for (int i = 0; i < 2; ++i) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, window, names[i][0], names[i][1], 0, 1024), NULL);
        int length = reply ? xcb_get_property_value_length(reply) : 0;
        char *name = length > 0 ? strndup(xcb_get_property_value(reply), (size_t)length) : NULL;
        free(reply);
        if (name)
            return name;
    }
    return NULL;
}

/* Windows now mapped, so a map both caught as an event and found by asking
 * is reported once. */
static xcb_window_t mapped[4096];
static int mappedCount;

static int Remember(xcb_window_t window)
{
    for (int i = 0; i < mappedCount; ++i)
        if (mapped[i] == window)
            return 0;
    if (mappedCount == 4096)
        return 0;
    mapped[mappedCount++] = window;
    return 1;
}

static int Forget(xcb_window_t window)
{
    for (int i = 0; i < mappedCount; ++i)
        if (mapped[i] == window) {
            mapped[i] = mapped[--mappedCount];
            return 1;
        }
    return 0;
}

/* A window shown, if it is one with a title: frames and helpers have none. */
static void Shown(xcb_window_t window)
{
    char *name = Name(window);
    if (name && Remember(window))
        printf("map 0x%x %s\n", window, name);
    free(name);
    fflush(stdout);
}

static void Gone(xcb_window_t window)
{
    if (Forget(window))
        printf("unmap 0x%x\n", window);
    fflush(stdout);
}

static int Watch(void)
{
    const xcb_atom_t mark = Atom("_XWIN_MARK");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(conn);
    printf("ready\n");
    fflush(stdout);
    for (xcb_generic_event_t *event; (event = xcb_wait_for_event(conn)); free(event)) {
        switch (event->response_type & ~0x80) {
        case XCB_CREATE_NOTIFY: {
            xcb_window_t window = ((xcb_create_notify_event_t *)event)->window;
            /* The window manager moves it into a frame before mapping it;
             * listening on the window itself follows it there. */
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, &mask);
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), NULL);
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED)
                Shown(window);
            free(attributes);
            break;
        }
        case XCB_MAP_NOTIFY: {
            xcb_map_notify_event_t *map = (xcb_map_notify_event_t *)event;
            if (map->event == map->window)
                Shown(map->window);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            xcb_unmap_notify_event_t *unmap = (xcb_unmap_notify_event_t *)event;
            if (unmap->event == unmap->window)
                Gone(unmap->window);
            break;
        }
        case XCB_PROPERTY_NOTIFY:
            if (((xcb_property_notify_event_t *)event)->atom == mark) {
                printf("mark\n");
                fflush(stdout);
            }
            break;
        case XCB_DESTROY_NOTIFY: {
            xcb_destroy_notify_event_t *destroy = (xcb_destroy_notify_event_t *)event;
            if (destroy->event == destroy->window)
                Gone(destroy->window);
            break;
        }
        }
    }
    return 0;
}

static int SendMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, uint32_t data0, uint32_t data1,
                       uint32_t mask)
{
    xcb_client_message_event_t message;
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = about;
    message.type = type;
    message.data.data32[0] = data0;
    message.data.data32[1] = data1;
    xcb_void_cookie_t cookie = xcb_send_event_checked(conn, 0, to, mask, (const char *)&message);
    xcb_generic_error_t *error = xcb_request_check(conn, cookie);
    if (error) {
        fprintf(stderr, "xwin: window 0x%x: X error %d\n", about, error->error_code);
        free(error);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    const int bare = argc == 2 && (strcmp(argv[1], "watch") == 0 || strcmp(argv[1], "mark") == 0);
    if (!bare && argc != 3) {
        fprintf(stderr, "usage: xwin watch | xwin mark | xwin delete WINDOW | xwin close WINDOW\n");
        return 2;
    }
    conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "xwin: cannot open the display\n");
        return 1;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    if (strcmp(argv[1], "watch") == 0)
        return Watch();
    if (strcmp(argv[1], "mark") == 0) {
        const uint32_t now = 0;
        xcb_void_cookie_t cookie = xcb_change_property_checked(conn, XCB_PROP_MODE_REPLACE, root, Atom("_XWIN_MARK"),
                                                               XCB_ATOM_CARDINAL, 32, 1, &now);
        return xcb_request_check(conn, cookie) ? 1 : 0;
    }

    xcb_window_t window = (xcb_window_t)strtoul(argv[2], NULL, 0);
    if (strcmp(argv[1], "delete") == 0)
        return SendMessage(window, window, Atom("WM_PROTOCOLS"), Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME,
                           XCB_EVENT_MASK_NO_EVENT);
    if (strcmp(argv[1], "close") == 0) /* 2: the request comes from a user's tool */
        return SendMessage(root, window, Atom("_NET_CLOSE_WINDOW"), XCB_CURRENT_TIME, 2,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    fprintf(stderr, "xwin: unknown command %s\n", argv[1]);
    return 2;
}
