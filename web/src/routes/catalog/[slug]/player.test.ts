import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GuideDetail } from '$lib/guides';
import { setLang } from '$lib/stores/lang';
import { fakeBridge } from '../../../test/fake-bridge';
import Player from './+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
const current = vi.hoisted(() => ({
  page: { url: new URL('http://app.local/catalog/wifi-nejde'), params: { slug: 'wifi-nejde' } as Record<string, string> }
}));
vi.mock('$app/navigation', () => navigation);
vi.mock('$app/state', () => current);

function wifiGuide(entry = 'restart'): GuideDetail {
  return {
    slug: 'wifi-nejde',
    title: 'Nejde Wi-Fi',
    entry_step_id: entry,
    steps: {
      restart: {
        id: 'restart',
        type: 'step',
        title: 'Restartuj router',
        simple_text: 'Vypni router na deset sekund.',
        detail_text: 'Tlačítko bývá vzadu.',
        next_step_id: 'light'
      },
      light: {
        id: 'light',
        type: 'question',
        title: '',
        simple_text: 'Svítí kontrolka?',
        options: [
          { label: 'Svítí', next_step_id: 'done' },
          { label: 'Nesvítí', next_step_id: '' }
        ]
      },
      bare: { id: 'bare', type: 'question', simple_text: 'Otázka bez odpovědí', options: [] },
      done: { id: 'done', type: 'step', simple_text: 'Hotovo, funguje to.', next_step_id: '' }
    }
  };
}

function open(address: string, guide: () => unknown = () => ({ ok: true, guide: wifiGuide() })) {
  const url = new URL(address, 'http://app.local');
  current.page = { url, params: { slug: url.pathname.split('/')[2] } };
  const bridge = fakeBridge({ guides_detail: guide, guides_report_progress: () => ({ ok: true }) });
  const view = render(Player);
  return { bridge, ...view };
}

function reports(bridge: ReturnType<typeof fakeBridge>) {
  return bridge.mock.calls.filter(([cmd]) => cmd === 'guides_report_progress').map(([, args]) => args);
}

function report(lastStepId: string, completed = false, source = 'catalog', sessionId: number | null = null) {
  return { guideSlug: 'wifi-nejde', source, sessionId, lastStepId, completed };
}

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
const click = (name: string) => fireEvent.click(button(name));

beforeEach(() => {
  navigation.goto.mockClear();
  setLang('cs');
});
afterEach(cleanup);

describe('guide player', () => {
  it('opens the entry step and reports it, with back disabled', async () => {
    const { bridge } = open('/catalog/wifi-nejde');
    await screen.findByText('Vypni router na deset sekund.');

    expect(bridge.mock.calls[0]).toEqual(['guides_detail', { slug: 'wifi-nejde' }]);
    expect(screen.getByRole('heading', { name: 'Nejde Wi-Fi' })).toBeTruthy();
    expect(button('Zpět').disabled).toBe(true);
    expect(reports(bridge)).toEqual([report('restart')]);
  });

  it('reports every move forward, none back, and disables back again on the first step', async () => {
    const { bridge } = open('/catalog/wifi-nejde');
    await screen.findByText('Vypni router na deset sekund.');

    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');
    expect(button('Zpět').disabled).toBe(false);

    await click('Zpět');
    await screen.findByText('Vypni router na deset sekund.');
    expect(button('Zpět').disabled).toBe(true);
    expect(reports(bridge)).toEqual([report('restart'), report('light')]);
  });

  it('shows the options of a question step and no next or done button', async () => {
    open('/catalog/wifi-nejde');
    await screen.findByText('Vypni router na deset sekund.');
    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');

    const captions = screen.getAllByRole('button').map((b) => b.textContent?.trim());
    expect(captions).toEqual(['←', 'Svítí', 'Nesvítí', 'Zpět']);
  });

  it('shows only the back button on a question step without options', async () => {
    open('/catalog/wifi-nejde', () => ({ ok: true, guide: wifiGuide('bare') }));
    await screen.findByText('Otázka bez odpovědí');
    const captions = screen.getAllByRole('button').map((b) => b.textContent?.trim());
    expect(captions).toEqual(['←', 'Zpět']);
  });

  it('finishes with a completed report for the current step and returns to the catalogue', async () => {
    const { bridge } = open('/catalog/wifi-nejde?source=code');
    await screen.findByText('Vypni router na deset sekund.');
    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');
    await click('Svítí');
    await screen.findByText('Hotovo, funguje to.');

    await click('Hotovo');
    expect(reports(bridge)).toEqual([
      report('restart', false, 'code'),
      report('light', false, 'code'),
      report('done', false, 'code'),
      report('done', true, 'code')
    ]);
    expect(navigation.goto.mock.calls).toEqual([['/catalog']]);
  });

  it('shows the generic error for an option without a target, sends no report, and can go back', async () => {
    const { bridge } = open('/catalog/wifi-nejde');
    await screen.findByText('Vypni router na deset sekund.');
    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');

    await click('Nesvítí');
    await screen.findByText('Něco se pokazilo. Zkus to prosím znovu.');
    expect(reports(bridge)).toEqual([report('restart'), report('light')]);

    await click('←');
    expect(navigation.goto.mock.calls).toEqual([['/catalog']]);
  });

  it.each([
    ['/catalog/wifi-nejde?source=session&session_id=12', 'session', 12],
    ['/catalog/wifi-nejde?source=code', 'code', null],
    ['/catalog/wifi-nejde', 'catalog', null],
    ['/catalog/wifi-nejde?source=session&session_id=', 'session', null],
    ['/catalog/wifi-nejde?source=session&session_id=abc', 'session', null]
  ])('reports from %s with source %s and session %s', async (address, source, sessionId) => {
    const { bridge } = open(address);
    await screen.findByText('Vypni router na deset sekund.');
    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');
    expect(reports(bridge)).toEqual([
      report('restart', false, source, sessionId),
      report('light', false, source, sessionId)
    ]);
  });

  it('keeps the source of the address it was opened with', async () => {
    const { bridge } = open('/catalog/wifi-nejde?source=session&session_id=12');
    await screen.findByText('Vypni router na deset sekund.');
    current.page = { url: new URL('http://app.local/catalog/wifi-nejde'), params: { slug: 'wifi-nejde' } };
    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');
    expect(reports(bridge).at(-1)).toEqual(report('light', false, 'session', 12));
  });

  it("shows a failed guide's text and sends no report", async () => {
    const { bridge } = open('/catalog/nic', () => {
      throw { key: 'network', message: 'Server nedostupný a návod ještě není uložený offline.' };
    });
    await screen.findByText('Server nedostupný a návod ještě není uložený offline.');
    expect(reports(bridge)).toEqual([]);
  });

  it.each([
    ['the entry step is missing', () => wifiGuide('constructor')],
    ['the guide has no steps', () => ({ ...wifiGuide(), steps: undefined })]
  ])('shows the generic error when %s', async (_name, guide) => {
    open('/catalog/wifi-nejde', () => ({ ok: true, guide: guide() }));
    await screen.findByText('Něco se pokazilo. Zkus to prosím znovu.');
  });

  it('goes on as usual when a progress report fails', async () => {
    const url = new URL('http://app.local/catalog/wifi-nejde');
    current.page = { url, params: { slug: 'wifi-nejde' } };
    fakeBridge({
      guides_detail: () => ({ ok: true, guide: wifiGuide() }),
      guides_report_progress: () => {
        throw { key: 'network', message: 'offline' };
      }
    });
    render(Player);
    await screen.findByText('Vypni router na deset sekund.');
    await click('Další krok');
    await screen.findByText('Svítí kontrolka?');
    expect(screen.queryByText('offline')).toBeNull();
  });

  it('shows the next step with its detail collapsed after the detail was opened', async () => {
    const guide = wifiGuide();
    guide.steps.light = { ...guide.steps.restart, id: 'light', simple_text: 'Druhý krok', detail_text: 'Druhý detail', next_step_id: '' };
    open('/catalog/wifi-nejde', () => ({ ok: true, guide }));
    await screen.findByText('Vypni router na deset sekund.');

    await click('Zobrazit více');
    expect(screen.getByText('Tlačítko bývá vzadu.')).toBeTruthy();
    expect(button('Skrýt')).toBeTruthy();

    await click('Další krok');
    await screen.findByText('Druhý krok');
    expect(screen.queryByText('Druhý detail')).toBeNull();
    expect(button('Zobrazit více')).toBeTruthy();
  });
});
