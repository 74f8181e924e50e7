// The page's side of the web backend, built into the program's script
// (--pre-js): the desktop the windows stand on, their frames and controls as
// real elements, and the one event queue every loop of the program pumps.
//
// Nothing here calls into the program. A handler decides what the page must
// do at once (keep a key from the browser, move the focus along the tab
// order) and queues the rest; the program takes events when it waits, in
// Module.desktop.wait. A handler that called the program while a modal loop
// waited would run it inside the wrong frame of its own stack.
Module['desktop'] = (function () {
  'use strict';

  const Kind = { Form: 1, ScrollBox: 2, Edit: 3, Memo: 4, Label: 5, Button: 6, MessageBox: 7 };
  const Event = { Click: 1, Edited: 2, Close: 3, Timer: 4, Call: 5, Dismissed: 6, Resized: 7, Wake: 8 };
  const Border = vclFrames.Border, CaptionHeight = vclFrames.CaptionHeight;
  // Below them in the desktop's stacking: ordinary windows, then those that
  // stay on top, then message boxes.
  const Layer = { Normal: 0, OnTop: 100000, Modal: 200000 };
  const MinimumClientWidth = 104;
  // How long the program waits for the page's faces; one that failed or has
  // not come by then is drawn, and measured, in the browser's own.
  const FontWait = 4000;

  function familyOf(face) {
    return face.family.replace(/^["']|["']$/g, '');
  }

  function css(rgb) {
    return '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');
  }

  const cssFont = vclFrames.cssFont;

  // Whether an element shows: laid out, and no ancestor hidden.
  function shows(el) {
    return el.checkVisibility ? el.checkVisibility() : el.getClientRects().length > 0;
  }

  // Pasted line breaks become spaces, as the platform's fields keep a
  // pasted line.
  function oneLine(text) {
    return text.replace(/\r\n|\r|\n/g, ' ');
  }

  // Edits after which the cursor stands at the end of what came in, in
  // place of the selection or of what was deleted next to it: the change
  // follows from the selection before and the cursor after.
  const AtCursor = /^(insertText|insertFromPaste|insertFromYank|deleteContent(Backward|Forward)|deleteWord(Backward|Forward)|delete(Soft|Hard)Line(Backward|Forward)|deleteByCut)$/;

  // What changed from `known` to `value`: where, how many units went, what
  // came in. `edit`, the one edit made meanwhile, spares looking at the rest
  // of a long text; other edits (an undo, an input method's) are found from
  // the common start and end.
  function changeOf(known, value, edit) {
    if (edit && edit.before && edit.cursor >= 0 && edit.before.length === known.length && edit.length === value.length && AtCursor.test(edit.type)) {
      const from = Math.min(edit.before.start, edit.cursor);
      const removed = known.length - value.length + edit.cursor - from;
      if (removed >= 0 && from + removed <= known.length)
        return { from: from, removed: removed, inserted: value.slice(from, edit.cursor) };
    }
    const shorter = Math.min(known.length, value.length);
    let start = 0;
    while (start < shorter && known.charCodeAt(start) === value.charCodeAt(start)) start++;
    let end = 0;
    while (end < shorter - start && known.charCodeAt(known.length - 1 - end) === value.charCodeAt(value.length - 1 - end)) end++;
    return { from: start, removed: known.length - end - start, inserted: value.slice(start, value.length - end) };
  }

  class Desktop {
    constructor() {
      this.queue = [];
      this.waiter = null;
      this.elements = new Map();
      this.nextId = 1;
      this.timers = new Map();
      this.pendingTimers = new Set();
      this.pendingEdits = new Set();
      this.windows = [];
      this.modal = [];
      this.active = null;
      this.zCounter = 0;
      this.scale = 1;
      this.screen = { width: 0, height: 0 };
      this.need = { width: 0, height: 0 };
      this.root = null;
      this.pressed = null;
      this.first = null;
      this.measureContext = null;
      // Every listener the desktop adds goes with it: an element something
      // else still holds must not hold the program too.
      this.ending = new AbortController();
    }

    // ------------------------------------------------------------ the queue

    post(kind, id, a, b) {
      this.queue.push({ kind: kind, id: id, a: a || 0, b: b || 0 });
      if (this.waiter) this.waiter();
    }

    poll(out) {
      while (this.queue.length) {
        const e = this.queue.shift();
        if (e.kind === Event.Timer) {
          this.pendingTimers.delete(e.id);
          if (!this.timers.has(e.id)) continue;
        } else if (e.kind === Event.Edited) {
          this.pendingEdits.delete(e.id);
          const r = this.elements.get(e.id);
          if (r && r.kind === Kind.Edit) {
            // A field tells the program only what changed.
            const value = r.el.value;
            r.change = changeOf(r.known, value, r.edits.length === 1 ? r.edits[0] : null);
            r.known = value;
            r.edits = [];
            if (!r.change.removed && !r.change.inserted) continue;
            e.a = r.change.from;
            e.b = r.change.removed;
          }
        } else if (e.kind === Event.Click && !this.takesInput(e.id)) {
          // Clicked before its window stopped taking input.
          continue;
        }
        const at = out >> 2;
        HEAP32[at] = e.kind;
        HEAP32[at + 1] = e.id;
        HEAP32[at + 2] = e.a;
        HEAP32[at + 3] = e.b;
        return e.kind;
      }
      return 0;
    }

    // Resolves with the next event's kind once there is one, or with 0 after
    // `milliseconds` (never, for -1).
    wait(milliseconds, out) {
      return new Promise(resolve => {
        let timer = null;
        const done = kind => {
          this.waiter = null;
          if (timer !== null) clearTimeout(timer);
          resolve(kind);
        };
        const kind = this.poll(out);
        if (kind) {
          done(kind);
          return;
        }
        this.waiter = () => {
          const next = this.poll(out);
          if (next) done(next);
        };
        if (milliseconds >= 0) timer = setTimeout(() => done(0), milliseconds);
      });
    }

    takesInput(id) {
      const r = this.elements.get(id);
      return !!r && r.el.isConnected && !r.el.disabled && !r.el.closest('[inert]') && shows(r.el);
    }

    // ------------------------------------------------------------ timers

    startTimer(id, milliseconds) {
      this.stopTimer(id);
      this.timers.set(id, setInterval(() => {
        // One tick waiting stands for all that came meanwhile.
        if (this.pendingTimers.has(id)) return;
        this.pendingTimers.add(id);
        this.post(Event.Timer, id);
      }, milliseconds));
    }

    stopTimer(id) {
      if (this.timers.has(id)) clearInterval(this.timers.get(id));
      this.timers.delete(id);
      this.pendingTimers.delete(id);
    }

    // ------------------------------------------------------------ fonts

    // Whether every face of the page has loaded (or failed to), so that the
    // program need not wait for them. Either way the benchmarks' mark is set
    // once they are.
    fontsSettled() {
      for (const face of document.fonts)
        if (face.status !== 'loaded' && face.status !== 'error') return false;
      performance.mark('vcl-fonts-ready');
      return true;
    }

    async fontsReady() {
      let timer;
      await Promise.race([Promise.all(Array.from(document.fonts, face => face.load().catch(() => null))),
                          new Promise(done => { timer = setTimeout(done, FontWait); })]);
      clearTimeout(timer);
      performance.mark('vcl-fonts-ready');
    }

    // Whether the program may write in `family`: a face of the page's,
    // loaded or, failed or late, with the browser's standing in for it, so
    // that the program runs on rather than stopping for a font.
    fontLoaded(family) {
      let declared = false;
      for (const face of document.fonts) {
        if (familyOf(face) !== family) continue;
        if (face.status === 'loaded') return true;
        declared = true;
      }
      return declared;
    }

    measureFont(family, height, bold) {
      if (!this.measureContext) {
        this.measureContext = document.createElement('canvas').getContext('2d');
        this.heights = new Map();
      }
      this.measureContext.font = cssFont(family, height, bold);
    }

    measure(text) {
      return this.measureContext.measureText(text).width;
    }

    fontHeight() {
      const font = this.measureContext.font;
      if (!this.heights.has(font)) {
        const m = this.measureContext.measureText('Hg');
        this.heights.set(font, m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
      }
      return this.heights.get(font);
    }

    // ------------------------------------------------------------ the desktop

    start() {
      if (this.root) return;
      // Where start-up spends its time, for the benchmarks: marks on the
      // page's own clock.
      performance.mark('vcl-start');
      // The page's first screen, if it is showing, stays until the
      // program's first message box takes its place; one the page has not
      // drawn yet never will be.
      const first = window.vclFirstScreen;
      window.vclFirstScreen = null;
      if (first && !first.root) first.end();
      this.first = first && first.root ? first : null;
      this.root = this.first ? this.first.root : document.createElement('div');
      this.root.className = 'vcl-desktop';
      // What the program's text boxes announce, outside every window, so
      // that no modal dialog's inertness hides it.
      this.live = document.createElement('div');
      this.live.className = 'vcl-live';
      this.live.setAttribute('role', 'status');
      this.live.setAttribute('aria-live', 'polite');
      // (Moving the first screen's desktop would take the keyboard off it.)
      if (!this.first) document.body.append(this.root);
      document.body.append(this.live);
      this.listen(document, 'keydown', e => this.onKeyDown(e), true);
      this.listen(document, 'keyup', e => this.onKeyUp(e), true);
      this.listen(document, 'mousedown', e => this.onMouseDown(e), true);
      this.listen(document, 'pointerdown', e => this.onPointerDown(e), true);
      this.listen(document, 'focusin', e => this.onFocusIn(e), true);
      this.listen(document, 'paste', e => this.onPaste(e), true);
      this.listen(document, 'copy', e => this.onCopy(e), true);
      this.listen(window, 'resize', () => this.layout(), false);
      this.layout();
    }

    finish() {
      this.dropFirstScreen();
      this.ending.abort();
      // (A program may start its desktop again: tests do.)
      this.ending = new AbortController();
      for (const id of Array.from(this.timers.keys())) this.stopTimer(id);
      for (const r of this.elements.values()) r.el.remove();
      this.elements.clear();
      if (this.root) {
        this.root.remove();
        this.live.remove();
      }
      this.root = this.live = this.first = this.pressed = null;
      document.documentElement.classList.remove('vcl-scrolls');
      this.queue = [];
      this.pendingEdits.clear();
      this.windows = [];
      this.modal = [];
      this.active = null;
      this.measureContext = null;
      this.need = { width: 0, height: 0 };
    }

    // The first screen's box, gone, and an OK given to it passed on to the
    // program's box `r`, if that says what it said.
    dropFirstScreen(r, caption, text) {
      const first = this.first;
      if (!first) return;
      this.first = null;
      first.end();
      first.frame.remove();
      if (r && first.dismissed && first.caption === caption && first.text === text)
        this.post(Event.Dismissed, r.id);
    }

    listen(target, type, handler, capture) {
      target.addEventListener(type, handler, { capture: !!capture, signal: this.ending.signal });
    }

    // The viewport stands for the screen. Where it is narrower than the
    // windows shown so far, the desktop is a wider screen scaled down to fit
    // its width, windows, dialogs and touch alike; where it is lower than
    // they are, the page scrolls, so that the windows stay as large as the
    // width lets them (a phone in landscape shows them at their size).
    layout() {
      if (!this.root) return;
      const width = document.documentElement.clientWidth || window.innerWidth;
      const height = document.documentElement.clientHeight || window.innerHeight;
      // A phone's keyboard takes part of the viewport while a field is
      // being typed in; the windows keep their size meanwhile.
      const typing = document.activeElement && /^(INPUT|TEXTAREA)$/.test(document.activeElement.tagName);
      if (typing && this.screen.width && width * this.screen.height !== height * this.screen.width && width === this.viewportWidth)
        return;
      this.viewportWidth = width;
      const scale = Math.min(1, width / Math.max(1, this.need.width));
      this.scale = scale;
      this.screen = { width: Math.floor(width / scale), height: Math.floor(height / scale) };
      const tall = Math.max(this.screen.height, this.need.height);
      this.root.style.width = this.screen.width + 'px';
      this.root.style.height = tall + 'px';
      document.documentElement.classList.toggle('vcl-scrolls', tall > this.screen.height);
      this.root.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
      for (const r of this.windows)
        if (r.centred && !r.moved) this.centre(r);
    }

    // Where the desktop's own pixels are, from a point of the viewport.
    local(clientX, clientY) {
      const box = this.root.getBoundingClientRect();
      return { x: (clientX - box.left) / this.scale, y: (clientY - box.top) / this.scale };
    }

    // ------------------------------------------------------------ elements

    add(kind, el, client) {
      const id = this.nextId++;
      el.id = 'vcl-' + id;
      const r = { id: id, kind: kind, el: el, client: client || el };
      this.elements.set(id, r);
      return r;
    }

    create(kind, parent) {
      if (kind === Kind.Form) return this.createForm().id;
      const p = this.elements.get(parent);
      let el, inner;
      switch (kind) {
        case Kind.ScrollBox:
          // Its children stand inside its sunken edge.
          el = document.createElement('div');
          el.className = 'vcl-scrollbox vcl-sunken';
          inner = document.createElement('div');
          inner.className = 'vcl-scroll-client';
          el.append(inner);
          break;
        case Kind.Edit:
          el = document.createElement('input');
          el.type = 'text';
          el.className = 'vcl-edit';
          el.spellcheck = false;
          el.autocomplete = 'off';
          el.dir = 'ltr';
          break;
        case Kind.Memo:
          el = document.createElement('textarea');
          el.className = 'vcl-memo';
          el.readOnly = true;
          el.spellcheck = false;
          el.dir = 'ltr';
          break;
        case Kind.Label:
          el = document.createElement('label');
          el.className = 'vcl-label';
          el.dir = 'ltr';
          break;
        case Kind.Button:
          el = document.createElement('button');
          el.type = 'button';
          el.className = 'vcl-button';
          break;
      }
      const r = this.add(kind, el, inner);
      r.window = p.window || p;
      if (kind === Kind.ScrollBox) {
        r.range = document.createElement('div');
        r.range.className = 'vcl-range';
        inner.append(r.range);
      }
      if (kind === Kind.Button) this.listen(el, 'click', () => this.post(Event.Click, r.id));
      if (kind === Kind.Edit) {
        r.known = '';
        r.edits = [];
        r.before = null;
        this.listen(el, 'beforeinput', () => this.noteSelection(r));
        this.listen(el, 'input', e => {
          r.edits.push({ before: r.before, cursor: el.selectionStart === el.selectionEnd ? el.selectionEnd : -1,
                         length: el.value.length, type: e.inputType });
          r.before = null;
        });
      }
      if (kind === Kind.Edit)
        this.listen(el, 'input', () => {
          if (this.pendingEdits.has(r.id)) return;
          this.pendingEdits.add(r.id);
          this.post(Event.Edited, r.id);
        });
      p.client.append(el);
      return r.id;
    }

    // A frame with its caption and client area, on the desktop, moved by
    // its caption.
    newWindow(kind, role) {
      const f = vclFrames.frame('vcl-' + this.nextId, kind === Kind.MessageBox ? 'vcl-window vcl-dialog' : 'vcl-window', role);
      const r = this.add(kind, f.el, f.client);
      r.window = r;
      r.caption = f.caption;
      r.title = f.title;
      r.buttons = f.buttons;
      r.limits = { maxWidth: 0, maxHeight: 0 };
      r.size = { width: 0, height: 0 };
      this.listen(r.caption, 'pointerdown', e => this.startMove(r, e));
      this.windows.push(r);
      this.root.append(r.el);
      return r;
    }

    createForm() {
      const r = this.newWindow(Kind.Form, 'dialog');
      const frame = r.el;
      frame.hidden = true;
      r.icon = document.createElement('canvas');
      r.icon.className = 'vcl-icon';
      r.icon.width = r.icon.height = 16;
      r.icon.hidden = true;
      r.caption.prepend(r.icon);
      r.tabOrder = [];
      r.placed = false;
      this.listen(frame, 'pointerdown', e => { if (e.target === frame) this.startResize(r, e); });
      this.listen(frame, 'pointermove', e => { if (e.target === frame && !r.dragging) frame.style.cursor = this.edgeCursor(r, e); });
      return r;
    }

    destroy(id) {
      const r = this.elements.get(id);
      if (!r) return;
      this.elements.delete(id);
      this.pendingEdits.delete(id);
      if (this.pressed === r.el) this.pressed = null;
      if (r.kind === Kind.Form || r.kind === Kind.MessageBox) {
        this.windows = this.windows.filter(w => w !== r);
        const wasModal = this.modal.includes(r);
        this.modal = this.modal.filter(w => w !== r);
        r.el.remove();
        if (wasModal) {
          this.updateInert();
          // The window that had the keyboard before the box gets it back.
          const back = r.returnTo;
          if (this.active === r) this.active = null;
          if (back && this.windows.includes(back) && this.activate(back, true)) {
            if (this.usable(back, r.focusBefore)) r.focusBefore.focus({ preventScroll: true });
          } else {
            this.activateNext();
          }
        } else if (this.active === r) {
          this.active = null;
          this.activateNext();
        }
        return;
      }
      r.el.remove();
    }

    noteSelection(r) {
      r.before = { start: r.el.selectionStart, end: r.el.selectionEnd, length: r.el.value.length };
    }

    // What came into field `id` with its last change told.
    inserted(id) {
      const r = this.elements.get(id);
      return r && r.change ? r.change.inserted : '';
    }

    bounds(id, left, top, width, height) {
      const r = this.elements.get(id);
      if (r.kind === Kind.Form) {
        r.size = { width: width, height: height };
        this.sizeFrame(r);
        return;
      }
      const s = r.el.style;
      s.left = left + 'px';
      s.top = top + 'px';
      s.width = width + 'px';
      s.height = height + 'px';
      if (r.kind === Kind.ScrollBox) this.updateRange(r);
    }

    visible(id, visible) {
      const r = this.elements.get(id);
      r.el.hidden = !visible;
    }

    enabled(id, enabled) {
      const r = this.elements.get(id);
      if (r.kind !== Kind.Form) {
        if ('disabled' in r.el) r.el.disabled = !enabled;
        r.el.classList.toggle('vcl-disabled', !enabled);
        return;
      }
      // A disabled window takes no input: not the keyboard, not a click,
      // not activation, which goes back to a window that can take it.
      r.disabled = !enabled;
      r.el.setAttribute('aria-disabled', String(!enabled));
      this.updateInert();
      if (r.disabled && this.active === r) {
        r.el.classList.remove('vcl-active');
        this.active = null;
        this.activateNext();
      }
    }

    color(id, rgb) {
      this.elements.get(id).client.style.backgroundColor = css(rgb);
    }

    font(id, family, height, lineHeight, bold, rgb) {
      vclFrames.font(this.elements.get(id).el, family, height, lineHeight, bold, css(rgb));
    }

    setText(id, text) {
      const r = this.elements.get(id);
      switch (r.kind) {
        case Kind.Form:
          r.title.textContent = text;
          break;
        case Kind.Edit:
          r.el.value = text;
          r.known = r.el.value;
          r.edits = [];
          break;
        case Kind.Memo:
          r.el.value = text;
          break;
        case Kind.Label:
          vclFrames.isolated(r.el, text);
          break;
        default:
          r.el.textContent = text;
      }
    }

    text(id) {
      const r = this.elements.get(id);
      if (!r) return '';
      switch (r.kind) {
        case Kind.Form:
          return r.title.textContent;
        case Kind.Edit:
        case Kind.Memo:
          return r.el.value;
        default:
          return r.el.textContent;
      }
    }

    option(id, name, value) {
      const r = this.elements.get(id);
      const el = r.el;
      switch (name) {
        case 'tabStop':
          if (r.kind === Kind.Edit || r.kind === Kind.Memo || r.kind === Kind.Button) el.tabIndex = value ? 0 : -1;
          break;
        case 'wordWrap':
          el.wrap = value ? 'soft' : 'off';
          break;
        case 'center':
          el.style.textAlign = value ? 'center' : 'left';
          break;
        case 'ctl3D':
          el.classList.toggle('vcl-sunken', !!value);
          break;
        case 'captionButtons':
          this.captionButtons(r, value);
          break;
        case 'stayOnTop':
          r.stayOnTop = !!value;
          break;
        case 'maxWidth':
        case 'maxHeight':
          r.limits[name] = value;
          break;
      }
    }

    name(id, name) {
      this.elements.get(id).el.setAttribute('aria-label', name);
    }

    labelFor(id, control) {
      const target = this.elements.get(control);
      this.elements.get(id).el.htmlFor = target ? target.el.id : '';
    }

    scrollRange(id, width, height) {
      const r = this.elements.get(id);
      r.rangeSize = { width: width, height: height };
      this.updateRange(r);
    }

    // Scroll bars show only where the range is larger than the panel.
    updateRange(r) {
      if (!r.rangeSize) return;
      r.range.style.width = r.rangeSize.width + 'px';
      r.range.style.height = r.rangeSize.height + 'px';
      const over = r.rangeSize.width > r.client.clientWidth || r.rangeSize.height > r.client.clientHeight;
      r.client.style.overflow = over ? 'auto' : 'hidden';
    }

    announce(text) {
      if (this.live) this.live.textContent = text;
    }

    // ------------------------------------------------------------ windows

    captionButtons(r, which) {
      const close = vclFrames.captionButtons(r.buttons, which);
      if (close) this.listen(close, 'click', () => this.requestClose(r));
    }

    icon(id, argb, width, height) {
      const r = this.elements.get(id);
      const picture = new ImageData(width, height);
      for (let i = 0; i < width * height; i++) {
        const p = argb[i];
        picture.data.set([(p >>> 16) & 255, (p >>> 8) & 255, p & 255, p >>> 24], i * 4);
      }
      const full = document.createElement('canvas');
      full.width = width;
      full.height = height;
      full.getContext('2d').putImageData(picture, 0, 0);
      const small = r.icon.getContext('2d');
      small.imageSmoothingQuality = 'high';
      small.drawImage(full, 0, 0, 16, 16);
      r.icon.hidden = false;
    }

    sizeFrame(r) {
      r.client.style.width = r.size.width + 'px';
      r.client.style.height = r.size.height + 'px';
      r.el.style.width = r.size.width + 2 * Border + 'px';
      r.el.style.height = r.size.height + 2 * Border + CaptionHeight + 'px';
    }

    frameSize(r) {
      return { width: r.size.width + 2 * Border, height: r.size.height + 2 * Border + CaptionHeight };
    }

    centre(r) {
      const f = this.frameSize(r);
      this.place(r, Math.max(0, Math.round((this.screen.width - f.width) / 2)), Math.max(0, Math.round((this.screen.height - f.height) / 2)));
    }

    place(r, left, top) {
      r.left = left;
      r.top = top;
      r.el.style.left = left + 'px';
      r.el.style.top = top + 'px';
    }

    show(id, centred, left, top) {
      const r = this.elements.get(id);
      if (!r.placed) {
        r.placed = true;
        r.centred = !!centred;
        const f = this.frameSize(r);
        // What the desktop must hold of this window: all of it, and where
        // its form puts it.
        this.need.width = Math.max(this.need.width, (r.centred ? 0 : left) + f.width + 2 * Border);
        this.need.height = Math.max(this.need.height, (r.centred ? 0 : top) + f.height + 2 * Border);
        this.layout();
        if (r.centred) this.centre(r);
        else this.place(r, left, top);
      }
      this.dropFirstScreen();
      r.el.hidden = false;
      r.shown = true;
      this.updateInert();
      // The window system gives a new window the keyboard, unless a modal
      // box holds it.
      if (!this.modal.length) this.activate(r, true);
    }

    hide(id) {
      const r = this.elements.get(id);
      if (!r) return;
      r.el.hidden = true;
      r.shown = false;
      if (this.active === r) {
        r.el.classList.remove('vcl-active');
        this.active = null;
        this.activateNext();
      }
    }

    raise(r) {
      const layer = r.kind === Kind.MessageBox ? Layer.Modal : r.stayOnTop ? Layer.OnTop : Layer.Normal;
      r.z = layer + ++this.zCounter;
      r.el.style.zIndex = r.z;
    }

    canActivate(r) {
      return !!r && r.shown && !r.disabled && !r.el.inert;
    }

    activate(r, takeFocus) {
      if (!this.canActivate(r)) return false;
      this.raise(r);
      if (this.active !== r) {
        if (this.active) this.active.el.classList.remove('vcl-active');
        this.active = r;
        r.el.classList.add('vcl-active');
      }
      if (takeFocus && !r.el.contains(document.activeElement)) {
        const target = this.usable(r, r.lastFocus) ? r.lastFocus : this.tabStops(r)[0] || r.el;
        target.focus({ preventScroll: true });
      }
      return true;
    }

    // The topmost window that can take the keyboard.
    activateNext() {
      const order = this.windows.filter(w => this.canActivate(w)).sort((a, b) => b.z - a.z);
      if (order.length) this.activate(order[0], true);
    }

    usable(r, el) {
      return !!el && el.isConnected && r.el.contains(el) && !el.disabled && shows(el);
    }

    tabStops(r) {
      return r.tabOrder.map(id => this.elements.get(id)).filter(c => c && this.usable(r, c.el) && c.el.tabIndex >= 0).map(c => c.el);
    }

    moveFocus(r, back) {
      const stops = this.tabStops(r);
      if (!stops.length) return;
      const at = stops.indexOf(document.activeElement);
      const next = back ? stops[at <= 0 ? stops.length - 1 : at - 1] : stops[at < 0 || at === stops.length - 1 ? 0 : at + 1];
      next.focus({ preventScroll: true });
      // Tab into a field selects what it holds, as on the desktop.
      if (next.tagName === 'INPUT') next.select();
    }

    // Every window is inert under a modal box, and a disabled one always.
    updateInert() {
      const top = this.modal[this.modal.length - 1];
      for (const r of this.windows) r.el.inert = top ? r !== top : !!r.disabled;
    }

    windowOf(node) {
      for (let el = node instanceof Element ? node : node && node.parentElement; el; el = el.parentElement) {
        if (el.classList.contains('vcl-window')) {
          const r = this.elements.get(Number(el.id.slice(4)));
          if (r && r.window === r) return r;
        }
      }
      return null;
    }

    requestClose(r) {
      if (r.kind === Kind.MessageBox) this.post(Event.Dismissed, r.id);
      else if (!r.disabled) this.post(Event.Close, r.id);
    }

    // Moving a window by its caption, and sizing it by its border, within
    // its form's limits. Both stay on the page's side; only the size the
    // user leaves a window at is told to the program.
    startMove(r, e) {
      if (e.button !== 0 || e.target.closest('.vcl-caption-button') || r.el.inert) return;
      e.preventDefault();
      const from = this.local(e.clientX, e.clientY);
      const left = r.left, top = r.top;
      this.drag(r, e, p => {
        r.moved = true;
        this.place(r, Math.round(left + p.x - from.x), Math.max(0, Math.round(top + p.y - from.y)));
      }, () => {});
    }

    edges(r, e) {
      if (r.kind === Kind.MessageBox) return '';
      const p = this.local(e.clientX, e.clientY);
      const f = this.frameSize(r);
      const x = p.x - r.left, y = p.y - r.top, corner = 16;
      return (y < corner ? 'n' : y > f.height - corner ? 's' : '') + (x < corner ? 'w' : x > f.width - corner ? 'e' : '');
    }

    edgeCursor(r, e) {
      const edge = this.edges(r, e);
      return edge ? edge + '-resize' : '';
    }

    startResize(r, e) {
      const edge = this.edges(r, e);
      if (e.button !== 0 || !edge || r.el.inert) return;
      e.preventDefault();
      const from = this.local(e.clientX, e.clientY);
      const start = { left: r.left, top: r.top, width: r.size.width, height: r.size.height };
      const clamp = (value, min, max) => Math.max(min, max ? Math.min(max, value) : value);
      this.drag(r, e, p => {
        const dx = Math.round(p.x - from.x), dy = Math.round(p.y - from.y);
        let width = start.width, height = start.height;
        if (edge.includes('e')) width = start.width + dx;
        if (edge.includes('w')) width = start.width - dx;
        if (edge.includes('s')) height = start.height + dy;
        if (edge.includes('n')) height = start.height - dy;
        width = clamp(width, MinimumClientWidth, r.limits.maxWidth);
        height = clamp(height, 0, r.limits.maxHeight);
        this.place(r, edge.includes('w') ? start.left + start.width - width : start.left, edge.includes('n') ? start.top + start.height - height : start.top);
        r.size = { width: width, height: height };
        r.moved = true;
        this.sizeFrame(r);
      }, () => this.post(Event.Resized, r.id, r.size.width, r.size.height));
    }

    drag(r, e, move, end) {
      const target = e.currentTarget;
      target.setPointerCapture(e.pointerId);
      r.dragging = true;
      const onMove = ev => move(this.local(ev.clientX, ev.clientY));
      const onUp = () => {
        r.dragging = false;
        target.removeEventListener('pointermove', onMove);
        target.removeEventListener('pointerup', onUp);
        target.removeEventListener('pointercancel', onUp);
        end();
      };
      const options = { signal: this.ending.signal };
      target.addEventListener('pointermove', onMove, options);
      target.addEventListener('pointerup', onUp, options);
      target.addEventListener('pointercancel', onUp, options);
    }

    // ------------------------------------------------------------ message boxes

    messageBox(caption, lines, text, copied, icon, layout, lineHeight) {
      if (!performance.getEntriesByName('vcl-first-window').length) performance.mark('vcl-first-window');
      const r = this.newWindow(Kind.MessageBox, 'alertdialog');
      r.copied = copied;
      r.size = { width: layout[0], height: layout[1] };
      this.captionButtons(r, 1);
      const ok = vclFrames.messageBox(r, caption, lines, text, icon, layout, lineHeight);
      this.listen(ok, 'click', () => this.post(Event.Dismissed, r.id));
      r.ok = ok;

      this.sizeFrame(r);
      const f = this.frameSize(r);
      // In the part of a scrolled desktop in sight.
      const seen = Math.round(window.scrollY / this.scale);
      this.place(r, Math.round((this.screen.width - f.width) / 2), seen + Math.max(0, Math.round((this.screen.height - f.height) / 2)));
      r.returnTo = this.modal.length ? this.modal[this.modal.length - 1] : this.active;
      r.focusBefore = document.activeElement;
      r.shown = true;
      this.modal.push(r);
      this.updateInert();
      this.activate(r, false);
      ok.focus({ preventScroll: true });
      this.dropFirstScreen(r, caption, text);
      return r.id;
    }

    topModal() {
      return this.modal[this.modal.length - 1] || null;
    }

    // ------------------------------------------------------------ input

    isButton(el) {
      return el instanceof HTMLButtonElement && el.classList.contains('vcl-button');
    }

    onKeyDown(e) {
      const box = this.topModal();
      const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
      // Alt+F4 asks the active window to close, as the window system's
      // close does.
      if (e.key === 'F4' && e.altKey && !e.ctrlKey) {
        e.preventDefault();
        const r = box || this.active;
        if (r && !e.repeat) this.requestClose(r);
        return;
      }
      if (box) {
        // The box's one button is its default and its cancel button, and
        // the keyboard stays on it.
        if ((e.key === 'Enter' || e.key === 'Escape') && plain) {
          e.preventDefault();
          if (!e.repeat) this.post(Event.Dismissed, box.id);
        } else if (e.key === 'Tab') {
          e.preventDefault();
          box.ok.focus({ preventScroll: true });
        } else if (e.key === ' ' && plain && e.target === box.ok) {
          e.preventDefault();
          if (!e.repeat) this.press(box.ok);
        }
        return;
      }
      const r = this.windowOf(e.target) || this.active;
      if (!r || r.el.inert) return;
      if (e.key === 'Tab' && plain) {
        e.preventDefault();
        this.moveFocus(r, e.shiftKey);
      } else if (this.isButton(e.target) && plain && e.key === 'Enter') {
        // Enter presses the focused button, as on the platform the program
        // comes from.
        e.preventDefault();
        if (!e.repeat) this.post(Event.Click, Number(e.target.id.slice(4)));
      } else if (this.isButton(e.target) && plain && e.key === ' ') {
        e.preventDefault();
        if (!e.repeat) this.press(e.target);
      }
    }

    // Space presses a button when it comes up, on the button it went down on.
    press(button) {
      this.pressed = button;
      button.classList.add('vcl-pressed');
    }

    onKeyUp(e) {
      if (e.key !== ' ' || !this.pressed) return;
      const button = this.pressed;
      this.pressed = null;
      button.classList.remove('vcl-pressed');
      e.preventDefault();
      if (e.target !== button || !button.isConnected) return;
      const box = this.topModal();
      if (box && button === box.ok) this.post(Event.Dismissed, box.id);
      else this.post(Event.Click, Number(button.id.slice(4)));
    }

    // A press on a window brings it to the front with the keyboard; one on
    // what takes no focus leaves the focus where it is.
    onMouseDown(e) {
      const r = this.windowOf(e.target);
      if (!r) return;
      // A message's text can be selected with the mouse.
      if (!e.target.closest('input, textarea, button, label[for], .vcl-message-text')) e.preventDefault();
    }

    onPointerDown(e) {
      const r = this.windowOf(e.target);
      if (r && r !== this.active) this.activate(r, !e.target.closest('input, textarea, button, label[for]'));
    }

    onFocusIn(e) {
      const r = this.windowOf(e.target);
      if (!r) return;
      if (e.target !== r.el) r.lastFocus = e.target;
      if (r !== this.active) this.activate(r, false);
    }

    onPaste(e) {
      const target = e.target;
      if (!(target instanceof HTMLInputElement) || !target.classList.contains('vcl-edit') || !e.clipboardData) return;
      const text = e.clipboardData.getData('text/plain');
      e.preventDefault();
      const r = this.elements.get(Number(target.id.slice(4)));
      if (r && r.kind === Kind.Edit) this.noteSelection(r);
      // As typing would put it, so that undo takes it back.
      document.execCommand('insertText', false, oneLine(text));
    }

    // Ctrl+C in a message box copies all of it as text.
    onCopy(e) {
      const box = this.topModal();
      if (!box || !e.clipboardData) return;
      e.clipboardData.setData('text/plain', box.copied);
      e.preventDefault();
    }
  }

  // A face that failed for an earlier start of the program is fetched again
  // for this one, from where its rule says.
  function retryFailedFaces() {
    const weight = w => ({ normal: '400', bold: '700' })[w] || String(w);
    for (const sheet of Array.from(document.styleSheets)) {
      let rules;
      try {
        rules = sheet.cssRules;
      } catch (e) {
        continue;
      }
      for (const rule of Array.from(rules)) {
        if (!(rule instanceof CSSFontFaceRule)) continue;
        const family = rule.style.getPropertyValue('font-family').replace(/^["']|["']$/g, '');
        const w = weight(rule.style.getPropertyValue('font-weight') || 'normal');
        const same = Array.from(document.fonts).filter(f => familyOf(f) === family && weight(f.weight) === w);
        if (!same.length || !same.every(f => f.status === 'error')) continue;
        const src = rule.style.getPropertyValue('src').replace(/url\(["']?([^"')]+)["']?\)/g,
                                                                 (all, url) => 'url("' + new URL(url, sheet.href || document.baseURI) + '")');
        // (A face from a rule stays in the set; one added here can go.)
        for (const f of same) document.fonts.delete(f);
        document.fonts.add(new FontFace(family, src, { weight: w, style: rule.style.getPropertyValue('font-style') || 'normal',
                                                       display: rule.style.getPropertyValue('font-display') || 'auto' }));
      }
    }
  }

  if (typeof document !== 'undefined' && document.fonts) retryFailedFaces();
  const desktop = new Desktop();
  // A face's first measuring costs a few milliseconds. Each is made ready
  // when the page has nothing else to do, rather than on the way to the first
  // window, which makes ready only the faces it draws with.
  const idle = window.requestIdleCallback || (work => setTimeout(work, 0));
  if (typeof document !== 'undefined' && document.fonts)
    for (const face of document.fonts)
      face.load().then(() => idle(() => {
        desktop.measureFont(familyOf(face), 11, face.weight === '700' || face.weight === 'bold');
        desktop.measure('Hg');
        desktop.fontHeight();
      }), () => null);

  // Texts cross as UTF-16 units, unit for unit, lone surrogates included.
  desktop.string = function (ptr, length) {
    const units = HEAPU16.subarray(ptr >> 1, (ptr >> 1) + length);
    let text = '';
    for (let i = 0; i < units.length; i += 8192) text += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
    return text;
  };
  // (TextEncoder would turn a lone surrogate into U+FFFD.)
  desktop.copyString = function (text, ptr) {
    const units = new Uint16Array(HEAPU16.buffer, ptr, text.length);
    for (let i = 0; i < text.length; i++) units[i] = text.charCodeAt(i);
  };
  return desktop;
})();
