// Starts the program the page was made for; once it has ended, its windows
// are gone and the page offers to start it again.
(function () {
  'use strict';
  const html = document.documentElement;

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

  function start() {
    const errors = [];
    html.dataset.program = 'running';
    delete html.dataset.exitCode;
    createProgram({
      printErr: line => { errors.push(line); console.error(line); },
      // The code compiled while the page loaded, and again on each start.
      instantiateWasm: (imports, receive) => {
        window.programCode.then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)))
          .catch(error => {
            console.error(error);
            html.dataset.program = 'failed';
            // No program will take the first screen's place.
            const first = window.vclFirstScreen;
            if (first) {
              first.end();
              if (first.root) first.root.remove();
            }
            // Opened from a file, the page cannot fetch its program.
            offer(location.protocol === 'file:' ? "Cette page doit être servie par un serveur web (make serve)."
                                                : "Le programme n’a pas pu être chargé : " + error, true);
          });
        return {};
      },
    })
      .then(program => program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }))
      .then(code => {
        html.dataset.program = 'ended';
        html.dataset.exitCode = String(code);
        offer(code === 0 ? "Le programme est terminé." : "Le programme s’est arrêté : " + errors.join(' '));
      }, error => {
        html.dataset.program = 'failed';
        console.error(error);
        offer("Le programme s’est arrêté : " + (errors.join(' ') || String(error)));
      });
  }

  // The page's first screen is painted before the program's start holds the
  // page (first-screen.js), unless its faces have not come in a few seconds.
  Promise.race([window.vclFirstScreen && window.vclFirstScreen.painted, new Promise(done => setTimeout(done, 4000))]).then(start);
})();
