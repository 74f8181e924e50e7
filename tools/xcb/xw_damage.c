#include "xw_damage.h"

#include <stdio.h>
#include <stdlib.h>

uint8_t xwDamageEvent;

static void Follow(XwWindow *w)
{
    w->damage = xcb_generate_id(xwConn);
    xcb_damage_create(xwConn, w->damage, w->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
}

static void Drawn(const XwEvent *e)
{
    if ((e->event->response_type & 0x7f) != xwDamageEvent)
        return;
    const xcb_damage_notify_event_t *damage = (const void *)e->event;
    XwWindow *w = XwFind(damage->drawable);
    if (w) {
        w->lastDamage = e->at;
        if (w->exposed && !w->painted)
            w->painted = e->at;
    }
}

int XwUseDamage(const char *who)
{
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(xwConn, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "%s: the X server has no DAMAGE extension\n", who);
        return -1;
    }
    xwDamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(xwConn, xcb_damage_query_version(xwConn, 1, 1), NULL));
    xwOnTrack = Follow;
    xwOnEvent = Drawn;
    return 0;
}
