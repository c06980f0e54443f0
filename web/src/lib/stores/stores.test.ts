import { get } from 'svelte/store';
import { beforeEach, describe, expect, it, vi } from 'vitest';

// Each store reads local storage once, when its module is first loaded.
async function freshLang() {
  vi.resetModules();
  return import('./lang');
}

async function freshOnboarded() {
  vi.resetModules();
  return import('./onboarded');
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.lang = 'cs';
});

describe('lang', () => {
  it.each([
    [null, 'cs'],
    ['cs', 'cs'],
    ['en', 'en'],
    ['EN', 'cs'],
    ['de', 'cs'],
    [' en', 'cs']
  ])('stored %s starts as %s and is written back', async (stored, expected) => {
    if (stored !== null) localStorage.setItem('bs.lang', stored);
    const { lang } = await freshLang();
    expect(get(lang)).toBe(expected);
    expect(localStorage.getItem('bs.lang')).toBe(expected);
    expect(document.documentElement.lang).toBe(expected);
  });

  it('toggles, stores and retranslates on every change', async () => {
    const { lang, t, toggleLang, setLang } = await freshLang();
    const seen: string[] = [];
    const stop = t.subscribe((translate) => seen.push(translate('settings_login')));

    toggleLang();
    expect(get(lang)).toBe('en');
    expect(localStorage.getItem('bs.lang')).toBe('en');
    expect(document.documentElement.lang).toBe('en');

    toggleLang();
    setLang('en');
    stop();
    expect(seen).toEqual(['Přihlásit se', 'Log in', 'Přihlásit se', 'Log in']);
    expect(localStorage.getItem('bs.lang')).toBe('en');
  });
});

describe('onboarded', () => {
  it.each([
    [null, false, null],
    ['1', true, '1'],
    ['yes', false, null],
    ['true', false, null],
    ['1 ', false, null]
  ])('stored %s starts as %s and leaves %s', async (stored, expected, left) => {
    if (stored !== null) localStorage.setItem('bs.onboarded', stored);
    const { onboarded } = await freshOnboarded();
    expect(get(onboarded)).toBe(expected);
    expect(localStorage.getItem('bs.onboarded')).toBe(left);
  });

  it('markOnboarded writes "1"', async () => {
    const { onboarded, markOnboarded } = await freshOnboarded();
    markOnboarded();
    expect(get(onboarded)).toBe(true);
    expect(localStorage.getItem('bs.onboarded')).toBe('1');
  });
});
