// The interface's own translation table, read from its source, so that the tests look for
// exactly the texts the user sees.

import { readFileSync } from 'node:fs';

const source = readFileSync(new URL('../../../web/src/lib/i18n/table.ts', import.meta.url), 'utf8');

/** The object literal that follows `export const NAME`: plain JavaScript once the type is cut off. */
function table(name) {
  const start = source.indexOf('{', source.indexOf(`export const ${name}`));
  const end = source.indexOf('\n}', start);
  if (start < 0 || end < 0) throw new Error(`translation table ${name} not found`);
  return Function(`"use strict"; return (${source.slice(start, end + 2)});`)();
}

export const cs = table('cs');
export const en = table('en');
