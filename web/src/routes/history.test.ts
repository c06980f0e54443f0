import { fireEvent, render, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, fakeBridge } from '../test/fake-bridge';
import { setLang } from '$lib/stores/lang';
import type { HistoryEntry } from '$lib/history';
import History from './history/+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
vi.mock('$app/navigation', () => navigation);

const updated_at = 1765800000;
const when = new Date(updated_at * 1000).toLocaleString('cs-CZ');

const entry = (id: number, source: string, extra: Partial<HistoryEntry> = {}): HistoryEntry => ({
  id,
  guide_title: `Návod ${id}`,
  guide_slug: `navod-${id}`,
  source,
  updated_at,
  ...extra
});

beforeEach(() => navigation.goto.mockClear());

describe('history page', () => {
  it('lists the entries in the answer\'s order with their source labels and date', async () => {
    const history = [
      entry(1, 'session', { completed_at: '2025-12-15 12:00:00' }),
      entry(2, 'code', { completed_at: '' }),
      entry(3, 'catalog'),
      entry(4, 'something else', { completed_at: null }),
      entry(5, 'constructor')
    ];
    const answer = deferred<unknown>();
    fakeBridge({ history_list: () => answer.promise });
    const { container } = render(History);
    expect(screen.getByText('…')).toBeTruthy();
    answer.resolve({ ok: true, history });

    await screen.findByText('Návod 1');
    const cards = [...container.querySelectorAll('.entry')].map((card) => [
      card.querySelector('.font-medium')!.textContent,
      card.querySelector('.completed') !== null,
      card.querySelector('.meta')!.textContent
    ]);
    expect(cards).toEqual([
      ['Návod 1', true, `živá session · ${when}`],
      ['Návod 2', false, `kód · ${when}`],
      ['Návod 3', false, `katalog · ${when}`],
      ['Návod 4', false, `katalog · ${when}`],
      ['Návod 5', false, `katalog · ${when}`]
    ]);
    // Day, month and year, then the time with seconds.
    expect(when).toMatch(/^\d{1,2}\. \d{1,2}\. \d{4} \d{1,2}:\d{2}:\d{2}$/);

    await fireEvent.click(screen.getByText('Návod 2'));
    expect(navigation.goto.mock.calls).toEqual([['/catalog/navod-2']]);
  });

  it.each(['cs', 'en'] as const)('shows the same empty text in %s', async (language) => {
    setLang(language);
    fakeBridge({ history_list: () => ({ ok: true, history: [] }) });
    render(History);
    expect(await screen.findByText('Zatím žádná historie.')).toBeTruthy();
  });

  it('shows a failure in place of the list', async () => {
    fakeBridge({ history_list: () => Promise.reject({ key: 'network', message: 'Server neodpovídá' }) });
    const { container } = render(History);
    expect(await screen.findByText('Server neodpovídá')).toBeTruthy();
    expect(container.querySelector('.bs-error-line')).not.toBeNull();
    expect(screen.queryByText('Zatím žádná historie.')).toBeNull();
  });
});
