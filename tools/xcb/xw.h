/* The X helpers the real-window tests and the benchmarks share: one
 * connection, atoms, titles and properties, the client messages a window
 * manager or a person's tool sends, and a watch on top-level windows being
 * created, mapped, exposed and unmapped, each moment taken on
 * CLOCK_MONOTONIC as the event is read off the socket.
 *
 * xdotool can only poll for a window every half second, so it cannot tell
 * which of two windows came first, nor see one that shows only briefly. */
#pragma once

#include <xcb/xcb.h>

#include <stdint.h>

typedef struct {
    xcb_window_t window;
    double mapped;     /* ms on the monotonic clock; 0 while unmapped */
    double exposed;    /* first Expose after the map */
    double painted;    /* first drawing reported after that Expose (xw_damage.h) */
    double lastDamage; /* latest drawing reported (xw_damage.h) */
    uint32_t damage;   /* the DAMAGE object following it, if any */
    int late;          /* already mapped when first seen: mapped is not exact */
    int reported;      /* free for the caller */
} XwWindow;

typedef struct {
    xcb_generic_event_t *event;
    double at;
} XwEvent;

extern xcb_connection_t *xwConn;
extern xcb_screen_t *xwScreen;
extern xcb_window_t xwRoot;

/* A deadline that never comes. */
#define XW_FOREVER (-1.0)

double XwNow(void);
/* Connects to $DISPLAY; -1, with a message naming `who`, when it cannot. The
 * connection is not inherited by commands started afterwards. */
int XwOpen(const char *who);
/* Returns once the server has handled every request sent before. */
void XwSync(void);

/* Interned once per name and remembered. */
xcb_atom_t XwAtom(const char *name);
/* A property's value (at most `longs` 32-bit units), malloc'ed, its length
 * in bytes in *length; NULL when the window has none of that type. */
void *XwProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t longs, int *length);
/* _NET_WM_NAME, else WM_NAME, malloc'ed; NULL when there is none (frames,
 * helper windows). */
char *XwTitle(xcb_window_t window);

/* A 32-bit client message about `about`, sent to `to` with `mask`; 0, or the
 * X error code the server answered with. */
int XwSendMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, const uint32_t data[5], uint32_t mask);
/* WM_DELETE_WINDOW, as a window manager's close sends it. */
int XwDelete(xcb_window_t window);
/* _NET_CLOSE_WINDOW: asks the window manager to close the window, as a
 * person's tool would. */
int XwAskClose(xcb_window_t window);
/* _NET_WM_STATE: asks the window manager to maximise the window both ways,
 * as its maximise button or a double click on the caption would. */
int XwAskMaximize(xcb_window_t window);

enum { XwWithOverrideRedirect = 1 };
/* Sees every window created on the root from now on (override-redirect ones
 * too with XwWithOverrideRedirect), and selects `extraMask` on the root as
 * well; returns once the server has taken the request. */
void XwWatchRoot(uint32_t extraMask, unsigned flags);
/* Also watches windows already on the root (withdrawn clients, ones created
 * before mapping), so a map after now is caught whoever made the window. */
void XwTrackExisting(void);
XwWindow *XwTrack(xcb_window_t window);
XwWindow *XwFind(xcb_window_t window);
/* The next event, read at most until `deadline` (monotonic ms, or
 * XW_FOREVER); NULL then. Keeps the XwWindow records up to date. The caller
 * frees event. Exits 2 when the connection breaks. */
XwEvent XwNext(double deadline);

/* Pixels of a window region as 32-bit 0xRRGGBB values, malloc'ed, or NULL. */
uint32_t *XwPixels(xcb_window_t window, int x, int y, int w, int h);
/* Where (x, y) of `window` lies on the root. */
void XwToRoot(xcb_window_t window, int x, int y, int *rootX, int *rootY);

/* For extensions (xw_damage.c): called for each window as it starts being
 * tracked, and for each event the core does not handle itself. */
extern void (*xwOnTrack)(XwWindow *window);
extern void (*xwOnEvent)(const XwEvent *event);
