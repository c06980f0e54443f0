import { cs, en, type TranslationKey } from './table';

export type Lang = 'cs' | 'en';

const tables: Record<Lang, Record<string, string>> = { cs, en };

/** A key of the table; any other text is accepted and shown as it is. */
export type Key = TranslationKey | (string & {});

export type TranslateParams = Record<string, string | number>;

/** Unknown keys show as themselves; each parameter fills only the first `{name}` it finds. */
export function translate(
  lang: Lang,
  key: Key,
  params: TranslateParams = {}
): string {
  const table = tables[lang];
  let text = Object.hasOwn(table, key) ? table[key] : key;
  for (const [name, value] of Object.entries(params)) {
    // A function replacement keeps "$&" and the like in a value literal.
    text = text.replace(`{${name}}`, () => String(value));
  }
  return text;
}
