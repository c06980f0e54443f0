import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLang } from '$lib/stores/lang';
import { deferred, fakeBridge } from '../../test/fake-bridge';
import Catalog from './+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
vi.mock('$app/navigation', () => navigation);

const categories = [
  { slug: 'site', name: 'Síť' },
  { slug: 'tisk', name: 'Tisk' }
];
const wifi = { slug: 'wifi-nejde', title: 'Nejde Wi-Fi', summary: 'Když se nic nenačte', category: { name: 'Síť' } };
const password = { slug: 'silne-heslo', title: 'Silné heslo', summary: '', category: null };

// Lets the bridge's answers and the page's updates run without moving the clock.
const settle = () => vi.advanceTimersByTimeAsync(0);

function bridgeWith(guides: unknown[] = [wifi, password]) {
  return fakeBridge({
    guides_list: () => ({ ok: true, guides }),
    guides_categories: () => ({ ok: true, categories })
  });
}

function guideLoads(bridge: ReturnType<typeof fakeBridge>) {
  return bridge.mock.calls.filter(([cmd]) => cmd === 'guides_list').map(([, args]) => args);
}

function searchField() {
  return screen.getByPlaceholderText<HTMLInputElement>('Hledat návod…');
}

async function type(text: string) {
  await fireEvent.input(searchField(), { target: { value: text } });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  navigation.goto.mockClear();
  setLang('cs');
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('catalogue', () => {
  it('loads guides and categories at once and in parallel, with no filter', async () => {
    const guides = deferred<unknown>();
    const bridge = fakeBridge({
      guides_list: () => guides.promise,
      guides_categories: () => ({ ok: true, categories })
    });
    render(Catalog);
    await settle();

    expect(bridge.mock.calls).toEqual([
      ['guides_list', { category: null, tag: null, query: null }],
      ['guides_categories', {}]
    ]);
    expect(screen.getByText('…')).toBeTruthy();

    guides.resolve({ ok: true, guides: [wifi, password] });
    await settle();
    expect(screen.queryByText('…')).toBeNull();
    expect(screen.getByText('Nejde Wi-Fi')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tisk' })).toBeTruthy();
  });

  it('loads once, 300 ms after the last keystroke', async () => {
    const bridge = bridgeWith();
    render(Catalog);
    await settle();

    for (const text of ['w', 'wi', 'wif', 'wifi']) {
      await type(text);
      await vi.advanceTimersByTimeAsync(200);
    }
    await vi.advanceTimersByTimeAsync(99);
    expect(guideLoads(bridge)).toHaveLength(1);

    await vi.advanceTimersByTimeAsync(1);
    expect(guideLoads(bridge)).toEqual([
      { category: null, tag: null, query: null },
      { category: null, tag: null, query: 'wifi' }
    ]);
    expect(bridge.mock.calls.filter(([cmd]) => cmd === 'guides_categories')).toHaveLength(2);
  });

  it.each([
    ['a cleared field as null', '', null],
    ['blanks unchanged', '   ', '   '],
    ['surrounding blanks unchanged', ' Wi-Fi ', ' Wi-Fi ']
  ])('sends %s', async (_name, text, query) => {
    const bridge = bridgeWith();
    render(Catalog);
    await settle();
    await type('x');
    await type(text);
    await vi.advanceTimersByTimeAsync(300);
    expect(guideLoads(bridge).at(-1)).toEqual({ category: null, tag: null, query });
  });

  it('keeps the category across searches, and the search across chip choices', async () => {
    const bridge = bridgeWith();
    render(Catalog);
    await settle();

    await fireEvent.click(screen.getByRole('button', { name: 'Síť' }));
    expect(guideLoads(bridge).at(-1)).toEqual({ category: 'site', tag: null, query: null });

    await type('router');
    await vi.advanceTimersByTimeAsync(300);
    expect(guideLoads(bridge).at(-1)).toEqual({ category: 'site', tag: null, query: 'router' });

    await fireEvent.click(screen.getByRole('button', { name: 'Síť' }));
    expect(guideLoads(bridge).at(-1)).toEqual({ category: 'site', tag: null, query: 'router' });

    await fireEvent.click(screen.getByRole('button', { name: 'Vše' }));
    expect(guideLoads(bridge).at(-1)).toEqual({ category: null, tag: null, query: 'router' });
    expect(guideLoads(bridge)).toHaveLength(5);
  });

  it('marks the chosen chip, and the all chip while none is chosen', async () => {
    bridgeWith();
    render(Catalog);
    await settle();
    const all = screen.getByRole('button', { name: 'Vše' });
    const network = screen.getByRole('button', { name: 'Síť' });
    expect([all.classList.contains('selected'), network.classList.contains('selected')]).toEqual([true, false]);

    await fireEvent.click(network);
    await settle();
    expect([all.classList.contains('selected'), network.classList.contains('selected')]).toEqual([false, true]);
  });

  it('keeps the newest answers when an older load answers last', async () => {
    const first = deferred<unknown>();
    let loads = 0;
    fakeBridge({
      guides_list: () => (++loads === 1 ? first.promise : { ok: true, guides: [password] }),
      guides_categories: () => ({ ok: true, categories })
    });
    render(Catalog);
    await settle();
    await fireEvent.click(screen.getByRole('button', { name: 'Vše' }));
    await settle();
    expect(screen.getByText('Silné heslo')).toBeTruthy();

    first.resolve({ ok: true, guides: [wifi] });
    await settle();
    expect(screen.getByText('Silné heslo')).toBeTruthy();
    expect(screen.queryByText('Nejde Wi-Fi')).toBeNull();
  });

  it("shows a failed load's text in the error line, and the next load replaces it", async () => {
    let fail = true;
    fakeBridge({
      guides_list: () => {
        if (fail) throw { key: 'network', message: 'error sending request' };
        return { ok: true, guides: [wifi] };
      },
      guides_categories: () => ({ ok: true, categories: [] })
    });
    const { container } = render(Catalog);
    await settle();
    expect(container.querySelector('.bs-error-line')?.textContent).toBe('error sending request');
    expect(screen.queryByText('…')).toBeNull();

    fail = false;
    await fireEvent.click(screen.getByRole('button', { name: 'Vše' }));
    await settle();
    expect(container.querySelector('.bs-error-line')).toBeNull();
    expect(screen.getByText('Nejde Wi-Fi')).toBeTruthy();
  });

  it.each([
    ['cs', 'Zatím tu nejsou žádné návody v této kategorii.'],
    ['en', 'No guides in this category yet.']
  ] as const)('shows the empty text in %s', async (language, text) => {
    setLang(language);
    bridgeWith([]);
    render(Catalog);
    await settle();
    expect(screen.getByText(text)).toBeTruthy();
  });

  it('shows a summary and a category pill only when the guide has them', async () => {
    bridgeWith();
    render(Catalog);
    await settle();
    const [full, bare] = screen.getAllByRole('button').filter((b) => b.classList.contains('bs-clickable-card'));
    expect(full.textContent?.replace(/\s+/g, ' ').trim()).toBe('Nejde Wi-Fi Když se nic nenačte Síť');
    expect(bare.textContent?.trim()).toBe('Silné heslo');
  });

  it('opens a guide by its slug with no query, and goes back home', async () => {
    bridgeWith();
    render(Catalog);
    await settle();
    await fireEvent.click(screen.getByText('Nejde Wi-Fi'));
    await fireEvent.click(screen.getByRole('button', { name: '←' }));
    expect(navigation.goto.mock.calls).toEqual([['/catalog/wifi-nejde'], ['/']]);
  });

  it('does not load after the page is left during a pause in typing', async () => {
    const bridge = bridgeWith();
    render(Catalog);
    await settle();
    await type('wifi');
    cleanup();
    await vi.advanceTimersByTimeAsync(300);
    expect(guideLoads(bridge)).toHaveLength(1);
  });
});
