/* Input and its answer, both timed on the X server's side.
 *
 *   xprobe find TITLE SECONDS    wait for a viewable window titled TITLE;
 *                                prints window=0x.. x=.. y=.. w=.. h=..
 *   xprobe close WINDOW          send WM_DELETE_WINDOW, as a window manager's
 *                                close does
 *   xprobe act ACTION [EXPECT] [--settle MS] [--timeout SECONDS]
 *     ACTION  --click WINDOW X Y   press and release button 1 there
 *             --key KEYS [--focus WINDOW]
 *                                  press and release a key or a chord
 *                                  ("Return", "ctrl+v") once WINDOW has the
 *                                  input focus
 *     EXPECT  --map TITLE          a window titled TITLE mapped after it
 *             --change WINDOW X Y W H
 *                                  the pixels of that region differ from
 *                                  what they were just before the input
 *             --slide BAND_Y BAND_H CX CY CW CH BX BY BW BH   (with --map)
 *                                  then follow the red banner in rows
 *                                  BAND_Y.. of the new window, and time the
 *                                  credits (lime, region C) and the button
 *                                  (light, region B) appearing
 *   Prints key=value pairs, times in ms from the input:
 *     rtt_ms       round trip that confirmed the server had the input;
 *     map_ms expose_ms paint_ms window   for --map;
 *     change_ms    for --change;
 *     frames=T:X,...  credits_ms ciao_ms   for --slide.
 *
 * The input goes through XTEST from this process, so its moment and the
 * answer's are read on one clock; the moment is taken just before the
 * request is written, at most rtt_ms before the server acts on it. Before
 * the input the window acted on must have drawn nothing for --settle ms
 * (80 by default), so earlier input is not counted in. A change is noticed
 * from DAMAGE, which reports every rectangle drawn; the region's pixels are
 * then read back to tell the new text from a cursor or a button redrawn. */
#define _GNU_SOURCE
#include "xw_damage.h"

#include <xcb/xtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void Usage(void)
{
    fprintf(stderr, "usage: xprobe find TITLE SECONDS | close WINDOW | act ...  (see the source)\n");
    exit(2);
}

static xcb_window_t WindowArg(const char *text)
{
    return (xcb_window_t)strtoul(text, NULL, 0);
}

/* DAMAGE is needed to time answers, XTEST to send input. */
static void Open(int acting)
{
    if (XwOpen("xprobe") != 0 || (acting && XwUseDamage("xprobe") != 0))
        exit(2);
    if (acting) {
        xcb_test_get_version_reply_t *test =
            xcb_test_get_version_reply(xwConn, xcb_test_get_version(xwConn, 2, 2), NULL);
        if (!test) {
            fprintf(stderr, "xprobe: the X server has no XTEST extension\n");
            exit(2);
        }
        free(test);
    }
}

/* A viewable window titled `title` among the root's children and their
 * descendants (clients sit inside their frames). */
static xcb_window_t Search(xcb_window_t parent, const char *title, int depth)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(xwConn, xcb_query_tree(xwConn, parent), NULL);
    if (!tree)
        return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(xwConn, xcb_get_window_attributes(xwConn, children[i]), NULL);
        const int viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable)
            continue;
        char *name = XwTitle(children[i]);
        if (name && strcmp(name, title) == 0)
            found = children[i];
        free(name);
        if (!found && depth < 3)
            found = Search(children[i], title, depth + 1);
    }
    free(tree);
    return found;
}

static int Find(const char *title, double seconds)
{
    const double deadline = XwNow() + seconds * 1e3;
    while (XwNow() < deadline) {
        xcb_window_t window = Search(xwRoot, title, 0);
        if (window) {
            int x, y;
            XwToRoot(window, 0, 0, &x, &y);
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(xwConn, xcb_get_geometry(xwConn, window), NULL);
            printf("window=0x%x x=%d y=%d w=%d h=%d\n", window, x, y, geometry ? geometry->width : 0,
                   geometry ? geometry->height : 0);
            free(geometry);
            return 0;
        }
        usleep(10000);
    }
    fprintf(stderr, "xprobe: no window titled '%s' within %g s\n", title, seconds);
    return 1;
}

static int Close(xcb_window_t window)
{
    const int error = XwDelete(window);
    if (error)
        fprintf(stderr, "xprobe: window 0x%x: X error %d\n", window, error);
    return error ? 1 : 0;
}

/* The keycode giving `name`: a name below, a single character, or a number. */
static xcb_keycode_t Keycode(const char *name)
{
    static const struct {
        const char *name;
        uint32_t keysym;
    } known[] = {{"Return", 0xff0d}, {"Escape", 0xff1b}, {"Tab", 0xff09}, {"space", 0x20}, {"BackSpace", 0xff08},
                 {"ctrl", 0xffe3},   {"shift", 0xffe1},  {"alt", 0xffe9}};
    uint32_t keysym = strlen(name) == 1 ? (uint32_t)(unsigned char)name[0] : (uint32_t)strtoul(name, NULL, 0);
    for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(known[i].name, name) == 0)
            keysym = known[i].keysym;
    const xcb_setup_t *setup = xcb_get_setup(xwConn);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        xwConn, xcb_get_keyboard_mapping(xwConn, setup->min_keycode, (uint8_t)count), NULL);
    xcb_keycode_t code = 0;
    if (mapping) {
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int i = 0; i < count && !code; ++i)
            if (keysyms[i * mapping->keysyms_per_keycode] == keysym)
                code = (xcb_keycode_t)(setup->min_keycode + i);
        free(mapping);
    }
    if (!code) {
        fprintf(stderr, "xprobe: no key gives %s\n", name);
        exit(2);
    }
    return code;
}

/* "ctrl+v": every key of the chord, modifiers first. */
static int Chord(const char *text, xcb_keycode_t *codes, int most)
{
    char copy[128];
    snprintf(copy, sizeof copy, "%s", text);
    int count = 0;
    for (char *part = strtok(copy, "+"); part && count < most; part = strtok(NULL, "+"))
        codes[count++] = Keycode(part);
    return count;
}

typedef struct {
    int x, y, w, h;
} Rect;

static int Intersects(Rect a, Rect b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

static int Red(uint32_t p)
{
    return ((p >> 16) & 0xff) >= 128 && ((p >> 8) & 0xff) < 80 && (p & 0xff) < 80;
}

static int Lime(uint32_t p)
{
    return ((p >> 8) & 0xff) >= 160 && ((p >> 16) & 0xff) < 100 && (p & 0xff) < 100;
}

static int Light(uint32_t p)
{
    return ((p >> 16) & 0xff) > 100 && ((p >> 8) & 0xff) > 100 && (p & 0xff) > 100;
}

static int Any(const uint32_t *pixels, int stride, Rect r, int (*test)(uint32_t))
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (test(pixels[y * stride + x]))
                return 1;
    return 0;
}

/* Waits until `w` has drawn nothing for `quiet` ms. */
static int Settle(XwWindow *w, double quiet, double deadline)
{
    const double start = XwNow();
    for (;;) {
        const double since = w->lastDamage > start ? w->lastDamage : start;
        if (XwNow() - since >= quiet)
            return 0;
        if (XwNow() >= deadline)
            return 1;
        XwEvent e = XwNext(since + quiet < deadline ? since + quiet : deadline);
        free(e.event);
    }
}

static xcb_window_t Focus(void)
{
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(xwConn, xcb_get_input_focus(xwConn), NULL);
    const xcb_window_t window = focus ? focus->focus : XCB_NONE;
    free(focus);
    return window;
}

static int FocusIs(xcb_window_t window)
{
    return Focus() == window;
}

/* Waits until `window` has the input focus; 1 when the deadline came first. */
static int WaitFocus(xcb_window_t window, double deadline)
{
    while (!FocusIs(window)) {
        if (XwNow() >= deadline)
            return 1;
        XwEvent e = XwNext(XwNow() + 1);
        free(e.event);
    }
    return 0;
}

static void FakeInput(uint8_t type, uint8_t detail, int x, int y)
{
    xcb_test_fake_input(xwConn, type, detail, XCB_CURRENT_TIME, xwRoot, (int16_t)x, (int16_t)y, 0);
}

static int Act(int argc, char **argv)
{
    xcb_window_t clickWindow = 0, focusWindow = 0, changeWindow = 0;
    int clickX = 0, clickY = 0;
    const char *key = NULL, *mapTitle = NULL;
    Rect change = {0, 0, 0, 0};
    int slide = 0;
    Rect band = {0, 0, 0, 0}, credits = {0, 0, 0, 0}, button = {0, 0, 0, 0};
    double settle = 80, seconds = 10;
    for (int i = 0; i < argc; ++i) {
        const char *a = argv[i];
        const int left = argc - i - 1;
        if (strcmp(a, "--click") == 0 && left >= 3) {
            clickWindow = WindowArg(argv[++i]);
            clickX = atoi(argv[++i]);
            clickY = atoi(argv[++i]);
        } else if (strcmp(a, "--key") == 0 && left >= 1)
            key = argv[++i];
        else if (strcmp(a, "--focus") == 0 && left >= 1)
            focusWindow = WindowArg(argv[++i]);
        else if (strcmp(a, "--map") == 0 && left >= 1)
            mapTitle = argv[++i];
        else if (strcmp(a, "--change") == 0 && left >= 5) {
            changeWindow = WindowArg(argv[++i]);
            change.x = atoi(argv[++i]);
            change.y = atoi(argv[++i]);
            change.w = atoi(argv[++i]);
            change.h = atoi(argv[++i]);
        } else if (strcmp(a, "--slide") == 0 && left >= 10) {
            slide = 1;
            band.y = atoi(argv[++i]);
            band.h = atoi(argv[++i]);
            credits = (Rect){atoi(argv[i + 1]), atoi(argv[i + 2]), atoi(argv[i + 3]), atoi(argv[i + 4])};
            i += 4;
            button = (Rect){atoi(argv[i + 1]), atoi(argv[i + 2]), atoi(argv[i + 3]), atoi(argv[i + 4])};
            i += 4;
        } else if (strcmp(a, "--settle") == 0 && left >= 1)
            settle = atof(argv[++i]);
        else if (strcmp(a, "--timeout") == 0 && left >= 1)
            seconds = atof(argv[++i]);
        else
            Usage();
    }
    if ((!clickWindow && !key) || (slide && !mapTitle))
        Usage();

    Open(1);
    XwWatchRoot(0, 0);
    XwTrackExisting();
    const double deadline = XwNow() + seconds * 1e3;

    int rootX = 0, rootY = 0;
    if (clickWindow) {
        /* The pointer arrives first, so hovering redraws before the input. */
        XwToRoot(clickWindow, clickX, clickY, &rootX, &rootY);
        FakeInput(XCB_MOTION_NOTIFY, 0, rootX, rootY);
        XwSync();
    }
    xcb_keycode_t chord[8];
    const int keys = key ? Chord(key, chord, 8) : 0;
    XwWindow *acted = clickWindow ? XwTrack(clickWindow) : focusWindow ? XwTrack(focusWindow) : NULL;
    XwWindow *changed = changeWindow ? XwTrack(changeWindow) : NULL;
    XwSync();
    /* The focus is checked again once the window has settled: a window
     * manager may still move it, and a key sent meanwhile would be lost. */
    for (;;) {
        if (focusWindow && WaitFocus(focusWindow, deadline)) {
            fprintf(stderr, "xprobe: window 0x%x never got the focus\n", focusWindow);
            return 1;
        }
        if (acted && Settle(acted, settle, deadline)) {
            fprintf(stderr, "xprobe: window 0x%x never stopped drawing\n", acted->window);
            return 1;
        }
        if (!focusWindow || FocusIs(focusWindow))
            break;
    }
    uint32_t *before = changed ? XwPixels(changeWindow, change.x, change.y, change.w, change.h) : NULL;
    if (changed && !before) {
        fprintf(stderr, "xprobe: cannot read the pixels of window 0x%x\n", changeWindow);
        return 1;
    }

    const double input = XwNow();
    if (clickWindow) {
        FakeInput(XCB_BUTTON_PRESS, 1, rootX, rootY);
        FakeInput(XCB_BUTTON_RELEASE, 1, rootX, rootY);
    } else {
        for (int i = 0; i < keys; ++i)
            FakeInput(XCB_KEY_PRESS, chord[i], 0, 0);
        for (int i = keys - 1; i >= 0; --i)
            FakeInput(XCB_KEY_RELEASE, chord[i], 0, 0);
    }
    XwSync();
    printf("rtt_ms=%.3f", XwNow() - input);

    XwWindow *target = NULL;
    double changeAt = 0, creditsAt = 0, ciaoAt = 0;
    int lastX = -2, frames = 0;
    char frameText[8192] = "";
    int status = 0;
    while (mapTitle || changed) {
        XwEvent e = XwNext(deadline);
        if (!e.event) {
            status = 1;
            fprintf(stderr, "xprobe: timed out waiting for %s (the focus is on 0x%x)\n",
                    mapTitle ? mapTitle : "the change", Focus());
            break;
        }
        const uint8_t type = e.event->response_type & 0x7f;
        if (mapTitle && !target && type == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t *map = (const void *)e.event;
            XwWindow *w = XwFind(map->window);
            if (w && map->event == map->window) {
                char *name = XwTitle(map->window);
                if (name && strcmp(name, mapTitle) == 0)
                    target = w;
                free(name);
            }
        }
        if (changed && !changeAt && type == xwDamageEvent) {
            const xcb_damage_notify_event_t *d = (const void *)e.event;
            const Rect area = {d->area.x, d->area.y, d->area.width, d->area.height};
            if (d->drawable == changeWindow && Intersects(area, change)) {
                uint32_t *now = XwPixels(changeWindow, change.x, change.y, change.w, change.h);
                if (now && memcmp(now, before, (size_t)change.w * (size_t)change.h * 4) != 0)
                    changeAt = e.at;
                free(now);
            }
        }
        if (slide && target && target->painted && type == xwDamageEvent &&
            ((const xcb_damage_notify_event_t *)e.event)->drawable == target->window) {
            /* One look per burst of rectangles: the rest of the burst is
             * already queued. */
            for (;;) {
                XwEvent more = XwNext(XwNow());
                if (!more.event)
                    break;
                free(more.event);
            }
            xcb_get_geometry_reply_t *g =
                xcb_get_geometry_reply(xwConn, xcb_get_geometry(xwConn, target->window), NULL);
            const int w = g ? g->width : 0, h = g ? g->height : 0;
            free(g);
            uint32_t *pixels = w && h ? XwPixels(target->window, 0, 0, w, h) : NULL;
            if (pixels) {
                int x = -1;
                for (int col = 0; col < w && x < 0; ++col)
                    for (int row = band.y; row < band.y + band.h && row < h; ++row)
                        if (Red(pixels[row * w + col])) {
                            x = col;
                            break;
                        }
                if (x != lastX && frames < 200) {
                    size_t used = strlen(frameText);
                    snprintf(frameText + used, sizeof frameText - used, "%s%.3f:%d", frames ? "," : "",
                             e.at - input, x);
                    ++frames;
                    lastX = x;
                }
                if (!creditsAt && Any(pixels, w, credits, Lime))
                    creditsAt = e.at;
                if (!ciaoAt && Any(pixels, w, button, Light))
                    ciaoAt = e.at;
                free(pixels);
            }
        }
        free(e.event);
        const int mapDone = !mapTitle || (target && target->painted && (!slide || ciaoAt));
        const int changeDone = !changed || changeAt;
        if (mapDone && changeDone)
            break;
    }
    if (target)
        printf(" map_ms=%.3f expose_ms=%.3f paint_ms=%.3f window=0x%x", target->mapped - input,
               target->exposed ? target->exposed - input : -1, target->painted ? target->painted - input : -1,
               target->window);
    if (changeAt)
        printf(" change_ms=%.3f", changeAt - input);
    if (slide)
        printf(" frames=%s credits_ms=%.3f ciao_ms=%.3f", frameText, creditsAt ? creditsAt - input : -1,
               ciaoAt ? ciaoAt - input : -1);
    printf("\n");
    free(before);
    return status;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        Usage();
    if (strcmp(argv[1], "act") == 0) {
        return Act(argc - 2, argv + 2);
    }
    Open(0);
    if (strcmp(argv[1], "find") == 0 && argc == 4)
        return Find(argv[2], atof(argv[3]));
    if (strcmp(argv[1], "close") == 0 && argc == 3)
        return Close(WindowArg(argv[2]));
    Usage();
}
