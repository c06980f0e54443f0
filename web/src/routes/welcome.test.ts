import { fireEvent, render, screen } from '@testing-library/svelte';
import { get } from 'svelte/store';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setLang } from '$lib/stores/lang';
import { onboarded } from '$lib/stores/onboarded';
import Welcome from './welcome/+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
vi.mock('$app/navigation', () => navigation);

beforeEach(() => {
  navigation.goto.mockClear();
  setLang('cs');
});

describe('welcome page', () => {
  it('walks the three slides and then finishes the onboarding', async () => {
    render(Welcome);
    const button = () => screen.getByRole('button', { name: /Pokračovat|Začít/ });
    const currentDot = () => [...document.querySelectorAll('.dot')].findIndex((dot) => dot.classList.contains('current'));

    const seen: [string, string, number][] = [];
    for (let slide = 0; slide < 3; slide++) {
      seen.push([screen.getByRole('heading', { level: 2 }).textContent!, button().textContent!.trim(), currentDot()]);
      if (slide < 2) await fireEvent.click(button());
    }
    expect(seen).toEqual([
      ['Co appka umí', 'Pokračovat', 0],
      ['Mám kód', 'Pokračovat', 1],
      ['Procházet návody', 'Začít používat appku', 2]
    ]);
    expect(get(onboarded)).toBe(false);
    expect(navigation.goto).not.toHaveBeenCalled();

    await fireEvent.click(button());
    expect(localStorage.getItem('bs.onboarded')).toBe('1');
    expect(navigation.goto.mock.calls).toEqual([['/']]);
  });

  it('switches every text with the language toggle and stores the choice', async () => {
    render(Welcome);
    await fireEvent.click(screen.getByRole('button', { name: 'EN' }));

    expect(screen.getByText('Welcome to Brenvolt Support')).toBeTruthy();
    expect(screen.getByText('What this app does')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Continue' })).toBeTruthy();
    expect(localStorage.getItem('bs.lang')).toBe('en');

    await fireEvent.click(screen.getByRole('button', { name: 'CS' }));
    expect(screen.getByText('Vítej v Brenvolt Podpoře')).toBeTruthy();
    expect(localStorage.getItem('bs.lang')).toBe('cs');
  });
});
