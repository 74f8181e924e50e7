// The functions the backend imports (vcl/web/WebImports.h), each passing its
// arguments on to the desktop in desktop.js.
mergeInto(LibraryManager.library, {
  vcl_web_start: function () { Module['desktop'].start(); },
  vcl_web_finish: function () { Module['desktop'].finish(); },
  vcl_web_poll: function (out) { return Module['desktop'].poll(out); },
  vcl_web_post_call: function () { Module['desktop'].post(5, 0); },
  vcl_web_wake: function () { Module['desktop'].post(8, 0); },

  vcl_web_mark: function (name) {
    const text = UTF8ToString(name);
    if (!performance.getEntriesByName(text).length) performance.mark(text);
  },

  vcl_web_title: function (ptr, length) { document.title = Module['desktop'].string(ptr, length); },

  vcl_web_screen: function (out) {
    const d = Module['desktop'];
    d.layout();
    HEAP32[out >> 2] = 0;
    HEAP32[(out >> 2) + 1] = 0;
    HEAP32[(out >> 2) + 2] = d.screen.width;
    HEAP32[(out >> 2) + 3] = d.screen.height;
  },
  vcl_web_scroll_bar_width: function () {
    const d = Module['desktop'];
    if (d.scrollBarWidth === undefined) {
      const probe = document.createElement('div');
      probe.style.cssText = 'position:absolute;visibility:hidden;overflow:scroll;width:100px;height:100px';
      document.body.append(probe);
      d.scrollBarWidth = probe.offsetWidth - probe.clientWidth;
      probe.remove();
    }
    return d.scrollBarWidth;
  },

  vcl_web_fonts_settled: function () { return Module['desktop'].fontsSettled(); },
  vcl_web_font_loaded: function (ptr, length) {
    const d = Module['desktop'];
    return d.fontLoaded(d.string(ptr, length));
  },
  vcl_web_measure_font: function (ptr, length, height, bold) {
    const d = Module['desktop'];
    d.measureFont(d.string(ptr, length), height, bold);
  },
  vcl_web_measure: function (ptr, length) {
    const d = Module['desktop'];
    return d.measure(d.string(ptr, length));
  },
  vcl_web_font_height: function () { return Module['desktop'].fontHeight(); },

  vcl_web_create: function (kind, parent) { return Module['desktop'].create(kind, parent); },
  vcl_web_destroy: function (id) { Module['desktop'].destroy(id); },
  vcl_web_bounds: function (id, left, top, width, height) { Module['desktop'].bounds(id, left, top, width, height); },
  vcl_web_visible: function (id, visible) { Module['desktop'].visible(id, visible); },
  vcl_web_enabled: function (id, enabled) { Module['desktop'].enabled(id, enabled); },
  vcl_web_color: function (id, rgb) { Module['desktop'].color(id, rgb); },
  vcl_web_font: function (id, ptr, length, height, lineHeight, bold, rgb) {
    const d = Module['desktop'];
    d.font(id, d.string(ptr, length), height, lineHeight, bold, rgb);
  },
  vcl_web_text: function (id, ptr, length) {
    const d = Module['desktop'];
    d.setText(id, d.string(ptr, length));
  },
  vcl_web_text_length: function (id) { return Module['desktop'].text(id).length; },
  vcl_web_copy_text: function (id, ptr) {
    const d = Module['desktop'];
    d.copyString(d.text(id), ptr);
  },
  vcl_web_inserted_length: function (id) { return Module['desktop'].inserted(id).length; },
  vcl_web_copy_inserted: function (id, ptr) {
    const d = Module['desktop'];
    d.copyString(d.inserted(id), ptr);
  },
  vcl_web_option: function (id, name, value) { Module['desktop'].option(id, UTF8ToString(name), value); },
  vcl_web_name: function (id, ptr, length) {
    const d = Module['desktop'];
    d.name(id, d.string(ptr, length));
  },
  vcl_web_label_for: function (id, control) { Module['desktop'].labelFor(id, control); },
  vcl_web_scroll_range: function (id, width, height) { Module['desktop'].scrollRange(id, width, height); },
  vcl_web_announce: function (ptr, length) {
    const d = Module['desktop'];
    d.announce(d.string(ptr, length));
  },

  vcl_web_tab_order: function (form, ptr, count) {
    Module['desktop'].elements.get(form).tabOrder = Array.from(HEAP32.subarray(ptr >> 2, (ptr >> 2) + count));
  },
  vcl_web_icon: function (form, ptr, width, height) {
    Module['desktop'].icon(form, HEAPU32.subarray(ptr >> 2, (ptr >> 2) + width * height), width, height);
  },
  vcl_web_show: function (form, centred, left, top) { Module['desktop'].show(form, centred, left, top); },
  vcl_web_hide: function (form) { Module['desktop'].hide(form); },
  vcl_web_activate: function (form) {
    const d = Module['desktop'];
    d.activate(d.elements.get(form), true);
  },

  vcl_web_message_box: function (caption, captionLength, lines, linesLength, text, textLength, copied, copiedLength,
                                 icon, layout, lineHeight) {
    const d = Module['desktop'];
    return d.messageBox(d.string(caption, captionLength), d.string(lines, linesLength), d.string(text, textLength),
                        d.string(copied, copiedLength), icon, Array.from(HEAP32.subarray(layout >> 2, (layout >> 2) + 15)),
                        lineHeight);
  },

  vcl_web_timer_start: function (id, milliseconds) { Module['desktop'].startTimer(id, milliseconds); },
  vcl_web_timer_stop: function (id) { Module['desktop'].stopTimer(id); },
});
