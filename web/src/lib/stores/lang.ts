import { derived, writable } from 'svelte/store';
import { translate, type Key, type Lang, type TranslateParams } from '$lib/i18n/translate';

const STORAGE_KEY = 'bs.lang';

export const lang = writable<Lang>(localStorage.getItem(STORAGE_KEY) === 'en' ? 'en' : 'cs');

// The first value is written back too, so anything but "en" is stored as "cs".
lang.subscribe((value) => {
  localStorage.setItem(STORAGE_KEY, value);
  document.documentElement.lang = value;
});

export const t = derived(
  lang,
  (value) =>
    (key: Key, params?: TranslateParams): string =>
      translate(value, key, params)
);

export function setLang(value: Lang): void {
  lang.set(value);
}

export function toggleLang(): void {
  lang.update((value) => (value === 'cs' ? 'en' : 'cs'));
}
