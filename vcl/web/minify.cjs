// Minifies the script on stdin to stdout with terser (Debian's node-terser):
// what the page's scripts weigh on a slow link, in a few lines of node.
'use strict';
const terser = require('terser');
let source = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', chunk => { source += chunk; });
process.stdin.on('end', () => {
  // The program's script is one function the page calls by name; nothing
  // at the top level is renamed.
  terser.minify(source, { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: /^\s*#\s*allFunctionsCalledOnLoad/ } })
    .then(result => process.stdout.write(result.code), error => {
      console.error('minify.cjs: ' + error.message);
      process.exitCode = 1;
    });
});
