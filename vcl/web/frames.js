// The elements of a window's frame and of a message box, drawn one way for
// the desktop (desktop.js, in the program's script) and for the page's first
// screen (first-screen.js, in the page), which shows the program's first
// message box before the program has loaded: the two cannot come apart.
var vclFrames = (function () {
  'use strict';

  const svg = 'http://www.w3.org/2000/svg';
  // Minimise, maximise and close, in their order on the caption.
  const CaptionButtons = [[2, 'M3 9h6v2H3z'], [4, 'M2 2h9v8H2zM3 4v5h7V4z'], [1, 'M3 3l6 6M9 3l-6 6']];

  // A face of the page's, then the browser's own for letters it lacks:
  // answers may be in any script.
  function families(family) {
    return '"' + family.replace(/["\\]/g, '') + '", ' + (/serif/i.test(family) && !/sans/i.test(family) ? 'serif' : 'sans-serif');
  }

  function cssFont(family, height, bold) {
    return (bold ? 'bold ' : '') + height + 'px ' + families(family);
  }

  // An element's font, and the colour of its text.
  function font(el, family, height, lineHeight, bold, color) {
    const s = el.style;
    s.fontFamily = families(family);
    s.fontSize = height + 'px';
    s.lineHeight = lineHeight + 'px';
    s.fontWeight = bold ? 'bold' : 'normal';
    s.color = color;
  }

  // Text into `el`, each run of the user's input the program isolated
  // (U+2068 to its U+2069) as an element of its own direction, as the web
  // isolates: what is selected and copied is the text alone. Isolates
  // inside the user's input are theirs, kept.
  //
  // A tab is drawn as the space the program measures it as (the canvas
  // measures every blank as a space), not to a tab stop past the box's edge.
  function isolated(el, text) {
    text = text.replace(/\t/g, ' ');
    if (text.indexOf('\u2068') < 0) {
      el.textContent = text;
      return;
    }
    el.textContent = '';
    let at = 0;
    while (at < text.length) {
      const open = text.indexOf('\u2068', at);
      if (open < 0) {
        el.append(text.slice(at));
        break;
      }
      if (open > at) el.append(text.slice(at, open));
      let depth = 0, end = open + 1;
      for (; end < text.length; end++) {
        const c = text.charCodeAt(end);
        if (c === 0x2069) {
          if (depth === 0) break;
          depth--;
        } else if (c >= 0x2066 && c <= 0x2068) {
          depth++;
        }
      }
      const run = document.createElement('bdi');
      run.textContent = text.slice(open + 1, end);
      el.append(run);
      at = end + 1;
    }
  }

  // A frame with its caption and client area, named by its caption.
  function frame(id, className, role) {
    const el = document.createElement('div');
    el.id = id;
    el.className = className;
    el.tabIndex = -1;
    el.setAttribute('role', role);
    const caption = document.createElement('div');
    caption.className = 'vcl-caption';
    const title = document.createElement('span');
    title.className = 'vcl-title';
    const buttons = document.createElement('span');
    buttons.className = 'vcl-caption-buttons';
    caption.append(title, buttons);
    const client = document.createElement('div');
    client.className = 'vcl-client';
    el.append(caption, client);
    title.id = id + '-title';
    el.setAttribute('aria-labelledby', title.id);
    return { el: el, caption: caption, title: title, buttons: buttons, client: client };
  }

  // The caption buttons `which` asks for (bits: 1 close, 2 minimise,
  // 4 maximise) in place of those there; returns the close button, if any.
  function captionButtons(buttons, which) {
    buttons.textContent = '';
    let close = null;
    for (const shape of CaptionButtons) {
      const bit = shape[0], path = shape[1];
      if (!(which & bit)) continue;
      const button = document.createElement('span');
      button.className = 'vcl-caption-button';
      const drawing = document.createElementNS(svg, 'svg');
      drawing.setAttribute('viewBox', '0 0 12 12');
      drawing.setAttribute('aria-hidden', 'true');
      const line = document.createElementNS(svg, 'path');
      line.setAttribute('d', path);
      drawing.append(line);
      button.append(drawing);
      if (bit === 1) {
        button.classList.add('vcl-close');
        button.setAttribute('role', 'button');
        button.setAttribute('aria-label', 'Fermer');
        close = button;
      }
      buttons.append(button);
    }
    return close;
  }

  // Drawn shapes rather than a font's letters: nothing to wait for. They
  // come from the core's description (message-icons.js, which the build
  // writes).
  function messageIcon(icon) {
    const drawing = document.createElementNS(svg, 'svg');
    drawing.setAttribute('viewBox', '0 0 32 32');
    drawing.setAttribute('role', 'img');
    drawing.setAttribute('aria-label', vclMessageIcons[icon].name);
    drawing.setAttribute('lang', 'en');
    drawing.innerHTML = vclMessageIcons[icon].svg;
    return drawing;
  }

  // A message box in frame `f` (its el, title and client): its caption, and
  // its icon, text and OK button where `layout` puts them (WebMessageBox.cpp:
  // the client's size, then the icon's, the text's and the button's left,
  // top, width and height, then whether the text scrolls). Returns the OK
  // button.
  function messageBox(f, caption, lines, text, icon, layout, lineHeight) {
    const frame = f.el, client = f.client;
    frame.setAttribute('aria-modal', 'true');
    f.title.textContent = caption;
    const at = (el, i) => {
      el.style.left = layout[i] + 'px';
      el.style.top = layout[i + 1] + 'px';
      el.style.width = layout[i + 2] + 'px';
      el.style.height = layout[i + 3] + 'px';
      client.append(el);
    };
    if (icon) {
      const picture = messageIcon(icon);
      picture.classList.add('vcl-message-icon');
      at(picture, 2);
    }
    const pane = document.createElement('div');
    pane.className = 'vcl-message-text';
    pane.dir = 'ltr';
    pane.style.lineHeight = lineHeight + 'px';
    if (layout[14]) {
      pane.classList.add('vcl-scrolls');
      pane.tabIndex = -1;
    }
    isolated(pane, lines);
    at(pane, 6);
    // Screen readers get the text whole, not as the box breaks it.
    const said = document.createElement('span');
    said.hidden = true;
    said.id = frame.id + '-text';
    said.textContent = text;
    client.append(said);
    frame.setAttribute('aria-describedby', said.id);
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'vcl-button vcl-default';
    ok.textContent = 'OK';
    ok.lang = 'en';
    at(ok, 10);
    return ok;
  }

  // The frame round a client area: a 4-pixel sizing border, and a caption
  // 18 pixels high with a pixel under it, as the layer's size limits count.
  return {
    Border: 4, CaptionHeight: 19, cssFont: cssFont, font: font, isolated: isolated, frame: frame, captionButtons: captionButtons, messageBox: messageBox,
  };
})();
