import { writable } from 'svelte/store';

const STORAGE_KEY = 'bs.onboarded';

export const onboarded = writable(localStorage.getItem(STORAGE_KEY) === '1');

// Mirrored from the first value on, so a stray value is removed at start.
onboarded.subscribe((value) => {
  if (value) localStorage.setItem(STORAGE_KEY, '1');
  else localStorage.removeItem(STORAGE_KEY);
});

export function markOnboarded(): void {
  onboarded.set(true);
}
