// Starts the program the page was made for; once it has ended, its windows
// are gone and the page offers to start it again. Where the program cannot
// be had or run, the page says so instead, and what to do. Its script
// element names the program's script (data-program), its code
// (data-code) and the service worker (data-worker).
(function () {
  'use strict';
  const html = document.documentElement;
  const say = document.currentScript.dataset;

  // `reload`: the program could not be had, so the whole page is loaded again.
  function offer(message, reload) {
    const panel = document.createElement('div');
    panel.className = 'vcl-ended';
    panel.setAttribute('role', 'dialog');
    panel.setAttribute('aria-labelledby', 'vcl-ended-text');
    const text = document.createElement('p');
    text.id = 'vcl-ended-text';
    text.textContent = message;
    const again = document.createElement('button');
    again.type = 'button';
    again.className = 'vcl-button';
    again.textContent = "Recommencer";
    // Two activations in one task start one program.
    again.addEventListener('click', () => {
      if (!panel.isConnected) return;
      panel.remove();
      if (reload) location.reload();
      else start();
    });
    panel.append(text, again);
    document.body.append(panel);
    again.focus();
  }

  // What went wrong, as the visitor is told it; the details go to the
  // console.
  class Failure extends Error {}
  const Again = " Rechargez la page ; si cela se reproduit, le site est à réparer.";
  const tooOld = () => new Failure("Ce navigateur ne peut pas faire tourner le programme : il est trop ancien, ou " +
                                   "WebAssembly y est désactivé. Ouvrez la page dans un navigateur à jour.");
  const cut = () => new Failure("Le programme n’a pas pu être chargé : la connexion a été coupée. " +
                                "Vérifiez-la, puis rechargez la page.");
  const missing = (name, status) => new Failure("Le programme n’a pas pu être chargé : le serveur n’a pas envoyé «\u00a0" +
                                                name + "\u00a0» (erreur " + status + ")." + Again);
  const wrongType = (name, type) => new Failure("Le programme n’a pas pu être chargé : le serveur envoie «\u00a0" + name +
                                                "\u00a0» comme «\u00a0" + (type || "sans type") + "\u00a0», pas comme un script." + Again);
  const damaged = name => new Failure("Le programme n’a pas pu être lancé : «\u00a0" + name + "\u00a0» est abîmé." + Again);
  const stopped = () => new Failure("Le programme s’est arrêté sur une erreur. Rechargez la page pour le relancer.");

  // No program will take the first screen's place: the page's notice
  // goes, and the page says why.
  function fail(error) {
    if (!(error instanceof Failure)) console.error(error);
    const failure = error instanceof Failure ? error : stopped();
    html.dataset.program = 'failed';
    const first = window.vclFirstScreen;
    if (first) {
      first.end();
      window.vclFirstScreen = null;
    }
    // A program stopped at start leaves windows that answer nothing.
    for (const desktop of document.querySelectorAll('.vcl-desktop')) desktop.remove();
    offer(failure.message, true);
  }

  // Compiled as it comes.
  function code(name) {
    return fetch(name).then(response => {
      if (!response.ok) throw missing(name, response.status);
      // A server that sends the code under another type still gets it run.
      if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || ''))
        return WebAssembly.compileStreaming(response);
      console.warn(name + ' is not sent as application/wasm: compiled from its bytes instead');
      return response.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
    }, () => { throw cut(); })
      .catch(error => { throw error instanceof WebAssembly.CompileError ? damaged(name) : error; });
  }

  // Why a script did not load: the error event says nothing.
  function diagnose(name) {
    return fetch(name, { cache: 'no-store' }).then(response => {
      const type = response.headers.get('Content-Type') || '';
      if (!response.ok) return missing(name, response.status);
      if (!/^(text|application)\/(javascript|ecmascript|x-javascript)\b/.test(type)) return wrongType(name, type);
      return damaged(name);
    }, cut);
  }

  function script(name) {
    return new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = name;
      element.onload = () => typeof createProgram === 'function' ? resolve() : reject(damaged(name));
      element.onerror = () => diagnose(name).then(reject);
      document.head.append(element);
    });
  }

  let program = null;

  function start() {
    const errors = [];
    html.dataset.program = 'running';
    delete html.dataset.exitCode;
    createProgram({
      printErr: line => { errors.push(line); console.error(line); },
      // The code compiled while the page loaded, and again on each start.
      instantiateWasm: (imports, receive) => {
        program.code.then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)))
          .catch(fail);
        return {};
      },
    })
      .then(program => program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }))
      .then(code => {
        html.dataset.program = 'ended';
        html.dataset.exitCode = String(code);
        if (code === 0) offer("Le programme est terminé.");
        else fail(new Error('exit code ' + code + ': ' + errors.join(' ')));
      }, fail);
  }

  if (location.protocol === 'file:') {
    // Opened from a file, the page cannot fetch its program.
    fail(new Failure("Cette page doit être servie par un serveur web (make serve)."));
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function' || typeof fetch !== 'function') {
    fail(tooOld());
    return;
  }
  // Asked for as this script runs, not from the page's head: the first
  // screen's faces and this script are then on their way, and a slow link
  // gives them their bytes before the program's.
  program = { code: code(say.code), script: script(say.program) };
  // The first failure is told; the other part's is then moot.
  program.code.catch(() => null);
  // The page's first screen is painted before the program's start holds the
  // page (first-screen.js), unless its faces have not come in a few seconds.
  const painted = Promise.race([window.vclFirstScreen && window.vclFirstScreen.painted,
                                new Promise(done => setTimeout(done, 4000))]);
  Promise.all([painted, program.script, program.code]).then(start, fail);

  // Kept for visits with no network, once the page has all it needs.
  if (say.worker && 'serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register(say.worker).catch(error => {
      console.warn('no service worker: ' + error);
    }));
  }
})();
