/* Drawing into the tracked windows, from the DAMAGE extension: the server
 * reports every rectangle a client puts into a window, so the first report
 * after Expose is the client's first frame, without polling pixels.
 * Built only where libxcb-damage0-dev is installed (tools/install-deps bench). */
#pragma once

#include "xw.h"

#include <xcb/damage.h>

/* Response type of a DamageNotify. */
extern uint8_t xwDamageEvent;

/* After XwOpen: every window tracked from now on keeps `painted` and
 * `lastDamage` up to date. -1, with a message naming `who`, when the server
 * has no DAMAGE extension. */
int XwUseDamage(const char *who);
