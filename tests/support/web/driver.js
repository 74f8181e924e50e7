// The page's side of the test driver (WebDriver.cpp): input as the browser
// would deliver it, and what the page shows. Input is made of DOM events
// sent to what the browser would send them to: the element under the point
// for the mouse, the focused one for the keyboard, so that an inert window
// or a hidden control gets nothing. The browser's own default actions do
// not follow such events; where a person's input would have one (focus on
// a press, text on a key), the driver performs it, after the page's
// handlers had their say.
mergeInto(LibraryManager.library, {
  $Driver: {
    clipboard: '',
    result: '',
    watched: {},
    nextWatch: 1,
    desktop: function () { return Module['desktop']; },
    element: function (id) {
      const r = Module['desktop'].elements.get(id);
      return r ? r.el : null;
    },
    record: function (id) { return Module['desktop'].elements.get(id); },
    // A message's text as its lines read, each isolated run of the user's
    // input (a <bdi>) between the isolates it stands for.
    shown: function (el) {
      return Array.from(el.childNodes, n => n.nodeName === 'BDI' ? '\u2068' + n.textContent + '\u2069' : n.textContent).join('');
    },
    centre: function (el) {
      const box = el.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    },
    mouse: function (type, target, at, button, detail) {
      const init = { bubbles: true, cancelable: true, composed: true, view: window, button: button || 0,
                     detail: detail || 1, clientX: at.x, clientY: at.y };
      if (type.startsWith('pointer')) {
        init.pointerId = 1;
        init.pointerType = 'mouse';
        init.isPrimary = true;
        init.buttons = type === 'pointerdown' ? [1, 4, 2][init.button] : 0;
        return target.dispatchEvent(new PointerEvent(type, init));
      }
      init.buttons = type === 'mousedown' ? [1, 4, 2][init.button] : 0;
      return target.dispatchEvent(new MouseEvent(type, init));
    },
    // A click at `at`, on whatever is there: left (0), middle (1) or right
    // (2), twice for a double click.
    clickAt: function (at, button, twice) {
      button = button || 0;
      for (let n = 1; n <= (twice ? 2 : 1); n++) {
        const target = document.elementFromPoint(at.x, at.y);
        if (!target) return;
        Driver.mouse('pointerdown', target, at, button, n);
        const kept = Driver.mouse('mousedown', target, at, button, n);
        if (kept && button !== 1) {
          const focusable = target.closest('input, textarea, button, [tabindex]');
          if (focusable) focusable.focus();
        }
        Driver.mouse('pointerup', target, at, button, n);
        Driver.mouse('mouseup', target, at, button, n);
        if (button === 0) Driver.mouse('click', target, at, button, n);
        else Driver.mouse(button === 2 ? 'contextmenu' : 'auxclick', target, at, button, n);
        if (n === 2 && button === 0) Driver.mouse('dblclick', target, at, button, n);
      }
    },
    keyInit: function (name) {
      return {
        Return: { key: 'Enter', code: 'Enter' },
        KeypadEnter: { key: 'Enter', code: 'NumpadEnter', location: 3 },
        Escape: { key: 'Escape', code: 'Escape' },
        Space: { key: ' ', code: 'Space' },
        Tab: { key: 'Tab', code: 'Tab' },
        ShiftTab: { key: 'Tab', code: 'Tab', shiftKey: true },
        Backspace: { key: 'Backspace', code: 'Backspace' },
        Delete: { key: 'Delete', code: 'Delete' },
        Left: { key: 'ArrowLeft', code: 'ArrowLeft' },
        Right: { key: 'ArrowRight', code: 'ArrowRight' },
        Home: { key: 'Home', code: 'Home' },
        ShiftEnd: { key: 'End', code: 'End', shiftKey: true },
        End: { key: 'End', code: 'End' },
        Up: { key: 'ArrowUp', code: 'ArrowUp' },
        Down: { key: 'ArrowDown', code: 'ArrowDown' },
        CtrlLeft: { key: 'ArrowLeft', code: 'ArrowLeft', ctrlKey: true },
        CtrlRight: { key: 'ArrowRight', code: 'ArrowRight', ctrlKey: true },
        CtrlShiftLeft: { key: 'ArrowLeft', code: 'ArrowLeft', ctrlKey: true, shiftKey: true },
        CtrlA: { key: 'a', code: 'KeyA', ctrlKey: true },
        CtrlC: { key: 'c', code: 'KeyC', ctrlKey: true },
        CtrlV: { key: 'v', code: 'KeyV', ctrlKey: true },
        CtrlX: { key: 'x', code: 'KeyX', ctrlKey: true },
        CtrlZ: { key: 'z', code: 'KeyZ', ctrlKey: true },
        CtrlShiftZ: { key: 'Z', code: 'KeyZ', ctrlKey: true, shiftKey: true },
        CtrlBackspace: { key: 'Backspace', code: 'Backspace', ctrlKey: true },
        ShiftInsert: { key: 'Insert', code: 'Insert', shiftKey: true },
        AltF4: { key: 'F4', code: 'F4', altKey: true },
        Menu: { key: 'ContextMenu', code: 'ContextMenu' },
      }[name];
    },
    editable: function (el) {
      return (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) && !el.readOnly && !el.disabled;
    },
    // What the browser does with a key no handler kept from it, in a field.
    keyDefault: function (target, name) {
      if (name === 'CtrlC' || name === 'CtrlX') {
        Driver.copy(target, name === 'CtrlX' ? 'cut' : 'copy');
        return;
      }
      if (name === 'CtrlV' || name === 'ShiftInsert') {
        Driver.paste(target, Driver.clipboard);
        return;
      }
      if (name === 'Menu') {
        target.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, composed: true, view: window }));
        return;
      }
      // All of a field or box, read-only ones too.
      if (name === 'CtrlA' && (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement)) {
        target.select();
        return;
      }
      if (!Driver.editable(target)) return;
      const at = target.selectionStart, end = target.selectionEnd, length = target.value.length;
      switch (name) {
        case 'Space': document.execCommand('insertText', false, ' '); break;
        case 'Backspace': case 'CtrlBackspace': document.execCommand('delete'); break;
        case 'Delete': document.execCommand('forwardDelete'); break;
        case 'Left': target.setSelectionRange(Math.max(0, at === end ? at - 1 : at), Math.max(0, at === end ? at - 1 : at)); break;
        case 'Right': target.setSelectionRange(Math.min(length, at === end ? end + 1 : end), Math.min(length, at === end ? end + 1 : end)); break;
        case 'Home': target.setSelectionRange(0, 0); break;
        case 'ShiftEnd': target.setSelectionRange(at, length); break;
        case 'End': target.setSelectionRange(length, length); break;
        case 'CtrlShiftLeft': {
          const word = target.value.slice(0, at).search(/\S+\s*$/);
          target.setSelectionRange(word < 0 ? 0 : word, end, 'backward');
          break;
        }
        case 'CtrlA': target.select(); break;
        case 'CtrlZ': document.execCommand('undo'); break;
        case 'CtrlShiftZ': document.execCommand('redo'); break;
      }
    },
    key: function (target, name) {
      const options = Object.assign({ bubbles: true, cancelable: true, composed: true, view: window }, Driver.keyInit(name));
      const kept = target.dispatchEvent(new KeyboardEvent('keydown', options));
      if (kept) Driver.keyDefault(target, name);
      (document.activeElement || document.body).dispatchEvent(new KeyboardEvent('keyup', options));
    },
    paste: function (target, text) {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      const kept = target.dispatchEvent(new ClipboardEvent('paste', { bubbles: true, cancelable: true, composed: true, clipboardData: data }));
      if (kept && Driver.editable(target)) document.execCommand('insertText', false, text);
    },
    typeInto: function (text) {
      for (const letter of text) {
        const target = document.activeElement || document.body;
        const init = { key: letter, bubbles: true, cancelable: true, composed: true, view: window };
        const kept = target.dispatchEvent(new KeyboardEvent('keydown', init));
        if (kept && Driver.editable(target)) document.execCommand('insertText', false, letter);
        target.dispatchEvent(new KeyboardEvent('keyup', init));
      }
    },
    copy: function (target, kind) {
      const data = new DataTransfer();
      const kept = target.dispatchEvent(new ClipboardEvent(kind || 'copy', { bubbles: true, cancelable: true, composed: true, clipboardData: data }));
      if (!kept) {
        if (data.types.includes('text/plain')) Driver.clipboard = data.getData('text/plain');
        return;
      }
      // Nothing kept it: the selection goes, as the browser copies it.
      if (Driver.editable(target) || target instanceof HTMLTextAreaElement) {
        const chosen = target.value.slice(target.selectionStart, target.selectionEnd);
        if (chosen) Driver.clipboard = chosen;
        if (kind === 'cut' && chosen && Driver.editable(target)) document.execCommand('delete');
      }
    },
    give: function (text) {
      Driver.result = text;
      return text.length;
    },
    // A font as the page draws `el` with it, for a canvas.
    font: function (el) {
      const style = getComputedStyle(el);
      return style.fontStyle + ' ' + style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily;
    },
  },

  vcl_driver_click__deps: ['$Driver'],
  vcl_driver_click: function (id) {
    const el = Driver.element(id);
    if (el) Driver.clickAt(Driver.centre(el));
  },
  vcl_driver_click_caption__deps: ['$Driver'],
  vcl_driver_click_caption: function (id) {
    const r = Driver.record(id);
    if (r) Driver.clickAt(Driver.centre(r.title));
  },
  vcl_driver_key__deps: ['$Driver'],
  // With the control focused first, or wherever the keyboard is (id 0).
  vcl_driver_key: function (id, key) {
    const el = id ? Driver.element(id) : null;
    if (el) el.focus();
    Driver.key(document.activeElement || document.body, UTF8ToString(key));
  },
  // Typed letter by letter into what has the keyboard once the control was
  // given it; an input method delivers letters outside the keyboard's so.
  vcl_driver_type__deps: ['$Driver'],
  vcl_driver_type: function (id, ptr, length) {
    const el = id ? Driver.element(id) : null;
    if (el) el.focus();
    Driver.typeInto(Driver.desktop().string(ptr, length));
  },
  vcl_driver_commit__deps: ['$Driver'],
  vcl_driver_commit: function (ptr, length) {
    const target = document.activeElement;
    if (target && Driver.editable(target) && length) document.execCommand('insertText', false, Driver.desktop().string(ptr, length));
  },
  vcl_driver_paste__deps: ['$Driver'],
  vcl_driver_paste: function (id, ptr, length) {
    const el = Driver.element(id);
    if (el) el.focus();
    Driver.clipboard = Driver.desktop().string(ptr, length);
    Driver.paste(document.activeElement || document.body, Driver.clipboard);
  },
  // A click at (x, y) of the element, with the left (0), middle (1) or
  // right (2) button, once or twice.
  vcl_driver_click_at__deps: ['$Driver'],
  vcl_driver_click_at: function (id, x, y, button, twice) {
    const el = Driver.element(id);
    if (!el) return;
    const box = el.getBoundingClientRect(), scale = Driver.desktop().scale;
    Driver.clickAt({ x: box.left + x * scale, y: box.top + y * scale }, button, twice);
  },
  vcl_driver_copy_dialog__deps: ['$Driver'],
  vcl_driver_copy_dialog: function () {
    Driver.key(document.activeElement || document.body, 'CtrlC');
  },
  // The page's close request, Alt+F4, on the window itself.
  vcl_driver_close__deps: ['$Driver'],
  vcl_driver_close: function (id) {
    const r = Driver.record(id);
    if (r) Driver.desktop().requestClose(r);
  },

  // Strings are handed over in two steps: their length, then their units.
  vcl_driver_string__deps: ['$Driver'],
  vcl_driver_string: function (what, id) {
    const r = Driver.record(id);
    const d = Driver.desktop();
    switch (UTF8ToString(what)) {
      case 'clipboard': return Driver.give(Driver.clipboard);
      case 'text': return Driver.give(r ? d.text(id) : '');
      case 'caption': return Driver.give(r ? r.title.textContent : '');
      case 'dialogText': return Driver.give(r ? r.el.querySelector('[id$="-text"]').textContent : '');
      case 'dialogIcon': {
        const icon = r && r.el.querySelector('.vcl-message-icon');
        return Driver.give(icon ? icon.getAttribute('aria-label') : '');
      }
      case 'dialogLines': return Driver.give(r ? Driver.shown(r.el.querySelector('.vcl-message-text')) : '');
    }
    return Driver.give('');
  },
  vcl_driver_take__deps: ['$Driver'],
  vcl_driver_take: function (into) { Driver.desktop().copyString(Driver.result, into); },

  vcl_driver_number__deps: ['$Driver'],
  vcl_driver_number: function (what, id) {
    const el = Driver.element(id);
    const r = Driver.record(id);
    const d = Driver.desktop();
    switch (UTF8ToString(what)) {
      case 'shows': return !!el && el.isConnected && el.checkVisibility();
      case 'focused': return !!el && document.activeElement === el;
      case 'active': return !!r && d.active === r;
      case 'stayOnTop': return !!r && !!r.stayOnTop;
      case 'captionButtons': return !!r && r.buttons.childElementCount > 0;
      case 'lineHeight': return el ? Math.ceil(parseFloat(el.style.lineHeight)) : 0;
      case 'dialogShows': return !!d.topModal();
      case 'topDialog': {
        const box = d.topModal();
        return box ? box.id : 0;
      }
      case 'scrolls': return !!r && !!r.el.querySelector('.vcl-scrolls');
    }
    return 0;
  },
  // The text of the dialog that shows, drawn as its pane shows it now, line
  // by line in its font, by the page's own text drawing: the width and
  // height go to `size`, the pixels (red, green, blue, alpha) to memory the
  // caller frees.
  vcl_driver_dialog_text__deps: ['$Driver', 'malloc'],
  vcl_driver_dialog_text: function (size) {
    const box = Driver.desktop().topModal();
    const pane = box && box.el.querySelector('.vcl-message-text');
    HEAP32.set([0, 0], size >> 2);
    if (!pane || !pane.clientWidth || !pane.clientHeight) return 0;
    const width = pane.clientWidth, height = pane.clientHeight;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    context.fillStyle = getComputedStyle(pane).color;
    context.font = Driver.font(pane);
    context.direction = 'ltr';
    context.textBaseline = 'middle';
    const lineHeight = parseFloat(pane.style.lineHeight);
    const lines = Driver.shown(pane).split('\n');
    for (let i = Math.floor(pane.scrollTop / lineHeight); i < lines.length; i++) {
      const top = i * lineHeight - pane.scrollTop;
      if (top > height) break;
      context.fillText(lines[i], 0, top + lineHeight / 2);
    }
    const pixels = context.getImageData(0, 0, width, height).data;
    const at = _malloc(pixels.length);
    HEAPU8.set(pixels, at);
    HEAP32.set([width, height], size >> 2);
    return at;
  },
  vcl_driver_scroll_dialog_to_end__deps: ['$Driver'],
  vcl_driver_scroll_dialog_to_end: function () {
    const box = Driver.desktop().topModal();
    const pane = box && box.el.querySelector('.vcl-message-text');
    if (pane) pane.scrollTop = pane.scrollHeight;
  },
  // How wide a label's text is, its widest line, in the page's pixels.
  vcl_driver_text_width__deps: ['$Driver'],
  vcl_driver_text_width: function (id) {
    const el = Driver.element(id);
    if (!el) return 0;
    const context = document.createElement('canvas').getContext('2d');
    context.font = Driver.font(el);
    return Math.ceil(Math.max(0, ...Driver.desktop().text(id).split('\n').map(line => context.measureText(line).width)));
  },
  vcl_driver_font_height__deps: ['$Driver'],
  vcl_driver_font_height: function (id) {
    const el = Driver.element(id);
    return el ? Math.round(parseFloat(getComputedStyle(el).fontSize)) : 0;
  },

  // Left, top, width, height: of a control in its parent's client area, of
  // a window (frame or client) and of a dialog's OK button on the screen;
  // the screen in sight, and the work area the page holds.
  vcl_driver_rect__deps: ['$Driver'],
  vcl_driver_rect: function (what, id, out) {
    const r = Driver.record(id);
    const d = Driver.desktop();
    let rect = [0, 0, 0, 0];
    const onScreen = el => {
      const box = el.getBoundingClientRect(), origin = d.local(box.left, box.top);
      return [Math.round(origin.x), Math.round(origin.y), Math.round(box.width / d.scale), Math.round(box.height / d.scale)];
    };
    switch (UTF8ToString(what)) {
      case 'bounds':
        // As placed, shown or not.
        if (r) rect = ['left', 'top', 'width', 'height'].map(side => parseInt(r.el.style[side], 10) || 0);
        break;
      case 'frame':
        if (r && r.el.checkVisibility()) rect = onScreen(r.el);
        break;
      case 'client':
        if (r) rect = [0, 0, r.client.offsetWidth, r.client.offsetHeight];
        break;
      case 'ok':
        if (r) rect = onScreen(r.ok);
        break;
      case 'screen':
        rect = [0, 0, d.screen.width, d.screen.height];
        break;
      case 'work':
        // The page scrolls down to what its windows need: all of it is
        // there to place a window on.
        rect = [0, 0, d.screen.width, Math.max(d.screen.height, d.need.height)];
        break;
    }
    HEAP32.set(rect, out >> 2);
  },
  vcl_driver_dismiss__deps: ['$Driver'],
  vcl_driver_dismiss: function (id, how) {
    const r = Driver.record(id);
    if (!r) return;
    if (how === 0) Driver.clickAt(Driver.centre(r.ok));
    else if (how === 3) Driver.clickAt(Driver.centre(r.buttons.querySelector('.vcl-close')));
    else if (how === 1 || how === 2) Driver.key(document.activeElement || document.body, how === 1 ? 'Return' : 'Escape');
  },
  vcl_driver_watch__deps: ['$Driver'],
  vcl_driver_watch: function (id) {
    const watch = Driver.nextWatch++;
    Driver.watched[watch] = Driver.element(id);
    return watch;
  },
  vcl_driver_alive__deps: ['$Driver'],
  vcl_driver_alive: function (watch) {
    const el = Driver.watched[watch];
    return !!el && el.isConnected;
  },
  vcl_driver_unwatch__deps: ['$Driver'],
  vcl_driver_unwatch: function (watch) { delete Driver.watched[watch]; },
});
