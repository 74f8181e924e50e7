// The page's first screen: the program's first message box, drawn by the
// page as soon as its fonts are there, while the program's code is still on
// its way. It is laid out as the program lays out its message boxes
// (vcl/MessageForm.cpp, vcl/TextLayout.cpp, WebMessageBox.cpp) and drawn
// with the desktop's own elements (frames.js); the program's box takes its
// place as it opens (Desktop.messageBox), and an OK given meanwhile is
// passed on to it. Where the program would lay the box out in a way this
// does not (text that scrolls, a word wider than a line), the page leaves
// the box to the program. The script element says what the box shows:
// data-caption, data-text, data-icon, data-face and data-height, the font.
(function () {
  'use strict';
  const script = document.currentScript;
  const say = script.dataset;
  const first = {
    caption: say.caption, text: say.text, dismissed: false, ended: false, root: null, frame: null,
    // Stops waiting and listening, once the program has started.
    end: () => {
      first.ended = true;
      for (const l of listeners) document.removeEventListener(l[0], l[1], true);
    },
  };
  const listeners = [];
  // Once the box has been painted, or will not be: the page starts the
  // program then, whose start takes the page's thread until its own box is
  // in the page.
  let painted;
  first.painted = new Promise(done => { painted = done; });
  window.vclFirstScreen = first;

  // Metrics as the desktop measures them (desktop.js: measureFont, measure,
  // fontHeight), on one canvas: each in its font until the next is asked for.
  // (Made while the faces load.)
  const context = document.createElement('canvas').getContext('2d');
  function measurer(bold) {
    context.font = vclFrames.cssFont(say.face, Number(say.height), bold);
    const m = context.measureText('Hg');
    return { width: text => context.measureText(text).width, height: m.fontBoundingBoxAscent + m.fontBoundingBoxDescent };
  }

  // Broken only at spaces, as the program breaks text; null where it would
  // cut a word or the text holds other breaks.
  function breakText(text, wrap, m) {
    if (/[\t\n\r\u2028\u2029]/.test(text)) return null;
    const lines = [], space = m.width(' ');
    let line = '', width = 0, pending = 0, spaces = '', hasWord = false;
    for (const part of text.split(/( +)/)) {
      if (!part) continue;
      if (part[0] === ' ') {
        pending += space * part.length;
        spaces += part;
        continue;
      }
      const w = m.width(part);
      if (w > wrap) return null;
      if (hasWord && width + pending + w > wrap) {
        lines.push({ text: line + spaces, width: width });
        line = spaces = '';
        width = pending = 0;
      }
      line += spaces + part;
      width += pending + w;
      pending = 0;
      spaces = '';
      hasWord = true;
    }
    lines.push({ text: line + spaces, width: width });
    return lines;
  }

  // (A page opened behind others paints nothing until it is shown, and
  // need not wait for that.)
  function draw() {
    if (!first.ended && layOut() && !document.hidden) requestAnimationFrame(() => setTimeout(painted, 0));
    else painted();
  }

  // Whether the box is in the page.
  function layOut() {
    const screen = {
      width: document.documentElement.clientWidth || window.innerWidth,
      height: document.documentElement.clientHeight || window.innerHeight,
    };
    const m = measurer(false);
    const lines = breakText(first.text, Math.max(100, Math.floor(screen.width / 2)), m);
    if (!lines) return false;
    const text = { width: Math.ceil(Math.max.apply(null, lines.map(l => l.width))), height: Math.ceil(m.height * lines.length) };
    const captionWidth = Math.ceil(measurer(true).width(first.caption));
    // At 96 pixels per inch: margins and gaps of 12, a 32-pixel icon, an
    // OK button of 75 by 23.
    const icon = Number(say.icon), iconSize = icon ? 32 : 0, textLeft = icon ? 56 : 12, button = { width: 75, height: 23 };
    const belowText = 12 + button.height + 12;
    if (text.height > Math.max(40, screen.height - 40 - 12 - belowText)) return false;
    const width = Math.max(textLeft + text.width + 12, button.width + 24, captionWidth + 120);
    const height = 12 + Math.max(iconSize, text.height) + belowText;
    const layout = [width, height, 12, 12, iconSize, iconSize, textLeft, 12, text.width, text.height,
                    Math.floor((width - button.width) / 2), height - 12 - button.height, button.width, button.height, 0];

    const root = document.createElement('div');
    root.className = 'vcl-desktop';
    root.style.width = screen.width + 'px';
    root.style.height = screen.height + 'px';
    const f = vclFrames.frame('vcl-first', 'vcl-window vcl-dialog vcl-active', 'alertdialog');
    vclFrames.captionButtons(f.buttons, 1).addEventListener('click', dismiss);
    const ok = vclFrames.messageBox(f, first.caption, lines.map(l => l.text).join('\n'), first.text, icon, layout, m.height);
    ok.addEventListener('click', dismiss);
    vclFrames.font(f.el, say.face, Number(say.height), m.height, false, '#000000');
    const frame = { width: width + 2 * vclFrames.Border, height: height + 2 * vclFrames.Border + vclFrames.CaptionHeight };
    const s = f.el.style;
    s.left = Math.round((screen.width - frame.width) / 2) + 'px';
    s.top = Math.round((screen.height - frame.height) / 2) + 'px';
    s.width = frame.width + 'px';
    s.height = frame.height + 'px';
    f.client.style.width = width + 'px';
    f.client.style.height = height + 'px';
    root.append(f.el);
    document.body.append(root);
    first.root = root;
    first.frame = f.el;
    ok.focus({ preventScroll: true });
    performance.mark('vcl-first-screen');
    // The box's keys, as the desktop takes them: Enter and Escape are OK,
    // Space on OK too (a button's own click), Tab stays on OK.
    listen('keydown', e => {
      const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
      if ((plain && (e.key === 'Enter' || e.key === 'Escape')) || (e.key === 'F4' && e.altKey && !e.ctrlKey)) {
        e.preventDefault();
        dismiss();
      } else if (e.key === 'Tab') {
        e.preventDefault();
        ok.focus({ preventScroll: true });
      }
    });
    return true;
  }

  function listen(type, handler) {
    document.addEventListener(type, handler, true);
    listeners.push([type, handler]);
  }

  // Gone at once, as it goes once the program has it; the program's box,
  // when it opens, is dismissed too.
  function dismiss() {
    if (first.ended || first.dismissed) return;
    first.dismissed = true;
    first.frame.hidden = true;
  }

  // In the box's own faces, the text's and the caption's, never a stand-in.
  const faces = [false, true].map(bold => document.fonts.load(vclFrames.cssFont(say.face, Number(say.height), bold)));
  // Whatever goes wrong here, the program starts and shows its own.
  Promise.all(faces).then(loaded => {
    if (loaded.every(list => list.length && list.every(face => face.status === 'loaded'))) draw();
    else painted();
  }, painted).catch(error => {
    console.error(error);
    painted();
  });
})();
