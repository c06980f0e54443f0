import { describe, expect, it } from 'vitest';
import { errorText } from './errors';

describe('errorText', () => {
  it.each([
    ['a command failure', { key: 'network', message: 'Server nedostupný' }, 'Server nedostupný'],
    ['an http failure', { key: 'http', message: 'Bad gateway', status: 502 }, 'Bad gateway'],
    ['an error raised in the page', new TypeError('x is undefined'), 'x is undefined'],
    ["the bridge's text", 'missing required key sessionId', 'missing required key sessionId'],
    ['an object without a message', { key: 'odd' }, '[object Object]'],
    ['nothing at all', undefined, 'undefined']
  ])('%s', (_name, failure, expected) => {
    expect(errorText(failure)).toBe(expected);
  });
});
