import { describe, expect, it } from 'vitest';
import { translate } from './translate';

describe('translate', () => {
  it.each([
    ['a key in Czech', 'cs', 'home_or', undefined, 'nebo'],
    ['a key in English', 'en', 'home_or', undefined, 'or'],
    ['a key the table lacks', 'en', 'no_such_key', undefined, 'no_such_key'],
    ['a name every object inherits', 'cs', 'constructor', undefined, 'constructor'],
    ['parameters', 'en', 'guide_step_of', { current: 2, total: 5 }, 'Step 2 of 5'],
    ['a parameter the text lacks', 'cs', 'guide_step_of', { step: 1 }, 'Krok {current} z {total}'],
    ['a key used as its own text still takes parameters', 'cs', '{a} and {a}', { a: 'x' }, 'x and {a}'],
    ['a value with replacement patterns', 'en', '{a}', { a: "$& $$ $'" }, "$& $$ $'"]
  ] as const)('%s', (_name, lang, key, params, expected) => {
    expect(translate(lang, key, params)).toBe(expected);
  });
});
