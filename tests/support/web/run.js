// The test page's boot: loads the test program named in the address, runs
// it with the arguments given there, and leaves its exit code in
// window.testExit for the runner (tests/web/run-in-page.mjs).
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const name = params.get('program');
  const args = JSON.parse(params.get('args') || '[]');
  const end = code => { window.testExit = code; };
  const script = document.createElement('script');
  script.src = name + '.js';
  script.onerror = () => {
    console.error('no test program ' + script.src);
    end(71);
  };
  script.onload = () => createProgram({ print: line => console.log(line), printErr: line => console.warn(line) })
    .then(program => {
      const argv = [name].concat(args).map(arg => new TextEncoder().encode(arg + '\0'));
      const pointers = program._malloc(4 * (argv.length + 1));
      argv.forEach((bytes, i) => {
        const at = program._malloc(bytes.length);
        program.HEAPU8.set(bytes, at);
        program.HEAPU32[(pointers >> 2) + i] = at;
      });
      program.HEAPU32[(pointers >> 2) + argv.length] = 0;
      return program.ccall('main', 'number', ['number', 'number'], [argv.length, pointers], { async: true });
    })
    .then(end, error => {
      console.error(String(error && error.stack || error));
      end(70);
    });
  document.body.append(script);
})();
