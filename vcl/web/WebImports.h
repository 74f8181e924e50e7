// What the backend calls in the page: the functions of library.js, each a
// few lines over the desktop in desktop.js. Texts go as UTF-16 units and a
// length, unit for unit, so that nothing a user pastes is changed on the way.
// None of these calls back into the program: the page only queues events.
#pragma once

#include <cstdint>

extern "C" {

// The desktop the windows stand on: made by the first Initialize, and gone
// with Finalize.
void vcl_web_start();
void vcl_web_finish();

// The next event waiting in the page's queue, written to out[4] (kind,
// target, two numbers), or 0 when there is none. Every loop pumps this one
// queue.
int vcl_web_poll(int *out);
// A queued call is waiting on the program's side.
void vcl_web_post_call();
// Wakes a loop that waits, so that it looks at whether it has ended.
void vcl_web_wake();

// Where start-up spends its time, for the benchmarks: the first mark of
// that name on the page's clock.
void vcl_web_mark(const char *name);

// The page's title, which its tab shows.
void vcl_web_title(const char16_t *title, int length);

// The viewport, which stands for the screen: left, top, width, height in CSS
// pixels of the desktop, which is scaled down where the viewport is small.
void vcl_web_screen(int *out);
int vcl_web_scroll_bar_width();

// Whether every face of the page has loaded or failed to.
int vcl_web_fonts_settled();
// Whether the page has loaded its own face called `family`.
int vcl_web_font_loaded(const char16_t *family, int length);
// Text measuring, in the font set last.
void vcl_web_measure_font(const char16_t *family, int length, double height, int bold);
double vcl_web_measure(const char16_t *text, int length);
double vcl_web_font_height();

// Elements. Kinds are those of TWebKind; a child goes into its parent's
// client area, a window onto the desktop.
int vcl_web_create(int kind, int parent);
void vcl_web_destroy(int id);
void vcl_web_bounds(int id, int left, int top, int width, int height);
void vcl_web_visible(int id, int visible);
void vcl_web_enabled(int id, int enabled);
// 0xRRGGBB.
void vcl_web_color(int id, int rgb);
void vcl_web_font(int id, const char16_t *family, int length, double height, double lineHeight, int bold, int rgb);
// What the element shows: a field's or memo's text, a caption, a label's
// lines joined with line feeds.
void vcl_web_text(int id, const char16_t *text, int length);
int vcl_web_text_length(int id);
void vcl_web_copy_text(int id, char16_t *into);
// What came into a field with the change its last Edited event told (units
// from A, B of them, gave way to it).
int vcl_web_inserted_length(int id);
void vcl_web_copy_inserted(int id, char16_t *into);
// Settings made once, by name (see desktop.js).
void vcl_web_option(int id, const char *name, int value);
void vcl_web_name(int id, const char16_t *name, int length);
void vcl_web_label_for(int label, int control);
void vcl_web_scroll_range(int id, int width, int height);
// A screen reader hears `text` from the page's live region.
void vcl_web_announce(const char16_t *text, int length);

// Windows.
void vcl_web_tab_order(int form, const int *ids, int count);
// 0xAARRGGBB pixels, row by row.
void vcl_web_icon(int form, const std::uint32_t *pixels, int width, int height);
void vcl_web_show(int form, int centred, int left, int top);
void vcl_web_hide(int form);
void vcl_web_activate(int form);

// A message box: its parts placed as laid out, its OK button focused, every
// other window inert until it goes.
int vcl_web_message_box(const char16_t *caption, int captionLength, const char16_t *lines, int linesLength,
                        const char16_t *text, int textLength, const char16_t *copied, int copiedLength, int icon,
                        const int *layout, double lineHeight);

void vcl_web_timer_start(int id, int milliseconds);
void vcl_web_timer_stop(int id);
}
