// The expected texts, the designed geometry and the typical play-through
// from tests/data (their format is told at the top of each file), as the
// page's tests and the web benchmarks read them; tools/tables.py reads the
// same for Python, and checks them.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const data = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', 'data');
const escapes = { n: '\n', t: '\t', '\\': '\\' };

function rows(name) {
  return readFileSync(path.join(data, name), 'utf8').split('\n')
    .filter(line => line.trim() && !line.startsWith('#')).map(line => line.split('\t'));
}

// Parts of a text: strings, and field numbers where {N} stands.
function parse(raw) {
  const parts = [];
  let chars = '';
  for (let i = 0; i < raw.length; i++) {
    const placeholder = raw[i] === '{' && /^\{(\d+)\}/.exec(raw.slice(i));
    if (raw[i] === '\\') {
      chars += escapes[raw[++i]];
    } else if (placeholder) {
      if (chars) parts.push(chars);
      chars = '';
      parts.push(Number(placeholder[1]));
      i += placeholder[0].length - 1;
    } else {
      chars += raw[i];
    }
  }
  if (chars) parts.push(chars);
  return parts;
}

export const texts = Object.fromEntries(rows('texts.tsv').map(([key, caption, icon, raw]) => {
  const parts = parse(raw);
  return [key, {
    caption: caption === '-' ? '' : caption,
    icon: icon === '-' ? '' : icon,
    // The text with each {N} replaced by answers[N].
    fill: (answers = {}) => parts.map(p => typeof p === 'number' ? answers[p] : p).join(''),
  }];
}));

export const geometry = Object.fromEntries(rows('geometry.tsv').map(([window, control, parent, ...values]) => {
  const [left, top, width, height] = values.map(Number);
  return [window + '.' + control, { window, control, parent, left, top, width, height }];
}));

// Window captions are not in the tables: the other copy is in tools/tables.py.
export const captions = { Form1: 'Verolune!', Form2: 'À Propos de....' };

// The play-through's rows gathered: its stages ({ fields answered, the key
// of what the instruction box then says }, the first with no fields), its
// answers, the buttons it presses and the dialogs of the reveal.
export const playthrough = (() => {
  const play = { stages: [], answers: {}, lastFields: [], dialogs: [], buttons: [] };
  let pending = [];
  for (const [step, target, said] of rows('playthrough.tsv')) {
    if (step === 'notice') play.notice = said;
    else if (step === 'shows') play.stages.push({ fields: [], key: said });
    else if (step === 'answer') {
      play.answers[Number(target)] = said;
      pending.push(Number(target));
    } else if (step === 'press') {
      play.buttons.push(target);
      if (said !== '-') play.stages.push({ fields: pending, key: said });
      else if (pending.length) play.lastFields = pending;
      pending = [];
    } else if (step === 'dialog') play.dialogs.push(said);
    else if (step === 'window') play.about = target;
  }
  [play.suite, play.quitter, play.ciao] = [play.buttons[0], ...play.buttons.slice(-2)];
  return play;
})();

export function reveal(answers) {
  return playthrough.dialogs.map(key => {
    const t = texts[key];
    return { caption: t.caption, icon: t.icon, text: t.fill(answers) };
  });
}
