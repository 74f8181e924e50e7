/* What the benchmark helpers share: one X connection that sees top-level
 * windows being created, mapped, exposed and drawn into, each moment taken
 * on CLOCK_MONOTONIC as the event is read off the socket.
 *
 * "Drawn into" comes from the DAMAGE extension: the server reports every
 * rectangle a client puts into a window, so the first report after Expose is
 * the client's first frame, without polling pixels. */
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <stdint.h>

typedef struct {
    xcb_window_t window;
    xcb_damage_damage_t damage;
    double mapped;  /* ms on the monotonic clock; 0 until it happens */
    double exposed; /* first Expose after the map */
    double painted; /* first drawing reported after that Expose */
    double lastDamage;
    int late;       /* already mapped when first seen: mapped is not exact */
} XwWindow;

typedef struct {
    xcb_generic_event_t *event;
    double at;
} XwEvent;

extern xcb_connection_t *xwConn;
extern xcb_screen_t *xwScreen;
extern xcb_window_t xwRoot;
extern uint8_t xwDamageEvent; /* response type of a DamageNotify */

double XwNow(void);
/* Connects to $DISPLAY and checks DAMAGE (and XTEST when asked); exits 2 on
 * failure. */
void XwOpen(int needTest);
/* Sees every window created on the root from now on; returns once the server
 * has taken the request. */
void XwWatchRoot(void);
/* Also watches windows already on the root (withdrawn clients, ones created
 * before mapping), so a map after now is caught whoever made the window. */
void XwTrackExisting(void);
void XwSync(void);
XwWindow *XwTrack(xcb_window_t window);
XwWindow *XwFind(xcb_window_t window);
/* _NET_WM_NAME, else WM_NAME, malloc'ed; NULL when there is none. */
char *XwTitle(xcb_window_t window);
/* The next event, read at most until `deadline` (monotonic ms); NULL then.
 * Keeps the XwWindow records up to date. The caller frees event. */
XwEvent XwNext(double deadline);
/* Pixels of a window region as 32-bit 0xRRGGBB values, malloc'ed, or NULL. */
uint32_t *XwPixels(xcb_window_t window, int x, int y, int w, int h);
/* Where (x, y) of `window` lies on the root. */
void XwToRoot(xcb_window_t window, int x, int y, int *rootX, int *rootY);
