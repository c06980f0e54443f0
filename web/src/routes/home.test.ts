import { fireEvent, render, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, fakeBridge } from '../test/fake-bridge';
import { settle } from '../test/settle';
import { setLang } from '$lib/stores/lang';
import Home from './+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
vi.mock('$app/navigation', () => navigation);

const codeField = () => screen.getByLabelText('Zadej kód od admina') as HTMLInputElement;
const openButton = () => screen.getByRole('button', { name: 'Otevřít' }) as HTMLButtonElement;

async function typeCode(text: string) {
  await fireEvent.input(codeField(), { target: { value: text } });
}

function bridge(handlers: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  return fakeBridge({ broadcasts_list: () => ({ ok: true, broadcasts: [] }), ...handlers });
}

const redeemCalls = (invoke: ReturnType<typeof fakeBridge>) =>
  invoke.mock.calls.filter(([cmd]) => cmd === 'codes_redeem').map(([, args]) => args);

beforeEach(() => {
  navigation.goto.mockClear();
  setLang('cs');
});

describe('redeeming a code', () => {
  it.each([
    ['a guide', { type: 'guide', guide: { slug: 'wifi-nejde' } }, '/catalog/wifi-nejde?source=code'],
    [
      'a sequence, by its first guide',
      { type: 'sequence', guides: [{ slug: 'restart-routeru' }, { slug: 'pripojeni-k-wifi' }] },
      '/catalog/restart-routeru?source=code'
    ],
    ['a sequence without guides', { type: 'sequence', guides: [] }, null],
    ['a live session', { type: 'live_session', session_id: 42 }, '/session/42'],
    ['another type', { type: 'voucher', guide: { slug: 'x' } }, null]
  ])('opens %s', async (_name, result, path) => {
    bridge({ codes_redeem: () => ({ ok: true, ...result }) });
    const { container } = render(Home);
    await typeCode('KOD1');
    await fireEvent.click(openButton());

    await settle();
    expect(navigation.goto.mock.calls).toEqual(path === null ? [] : [[path]]);
    expect(openButton().disabled).toBe(false);
    expect(container.querySelector('.bs-error-line')).toBeNull();
  });

  it('sends the code trimmed and in the case it was typed, on Enter too', async () => {
    const invoke = bridge({ codes_redeem: () => ({ ok: true, type: 'guide', guide: { slug: 'a' } }) });
    render(Home);
    await typeCode('  w3p8-tjd5 ');
    await fireEvent.keyDown(codeField(), { key: 'Enter' });

    await vi.waitFor(() => expect(navigation.goto).toHaveBeenCalled());
    expect(redeemCalls(invoke)).toStrictEqual([{ code: 'w3p8-tjd5' }]);
  });

  it.each(['', '   '])('sends nothing for the code %j and shows no error', async (text) => {
    const invoke = bridge({ codes_redeem: () => ({ ok: true, type: 'guide', guide: { slug: 'a' } }) });
    const { container } = render(Home);
    await typeCode(text);
    await fireEvent.click(openButton());
    await fireEvent.keyDown(codeField(), { key: 'Enter' });

    expect(redeemCalls(invoke)).toEqual([]);
    expect(container.querySelector('.bs-error-line')).toBeNull();
  });

  it('holds the button and the Enter key back while a code is redeemed', async () => {
    const answer = deferred<unknown>();
    const invoke = bridge({ codes_redeem: () => answer.promise });
    render(Home);
    await typeCode('ZIVA01');
    await fireEvent.keyDown(codeField(), { key: 'Enter' });
    await vi.waitFor(() => expect(openButton().disabled).toBe(true));

    await fireEvent.keyDown(codeField(), { key: 'Enter' });
    // click() acts as a user's click does: a disabled control does not get it.
    openButton().click();
    expect(redeemCalls(invoke)).toHaveLength(1);

    answer.resolve({ ok: true, type: 'live_session', session_id: 5 });
    await vi.waitFor(() => expect(navigation.goto.mock.calls).toEqual([['/session/5']]));
  });

  it('shows the failure under the code row, keeps the text, and clears it on the next try', async () => {
    let reply: () => unknown = () => {
      throw { key: 'code_not_found', message: 'Kód neexistuje.' };
    };
    bridge({ codes_redeem: () => reply() });
    render(Home);
    await typeCode('NIC');
    await fireEvent.click(openButton());

    expect(await screen.findByText('Kód neexistuje.')).toBeTruthy();
    expect(codeField().value).toBe('NIC');

    const later = deferred<unknown>();
    reply = () => later.promise;
    await fireEvent.click(openButton());
    await vi.waitFor(() => expect(screen.queryByText('Kód neexistuje.')).toBeNull());
  });
});

describe('the broadcast banner', () => {
  const broadcasts = [
    { id: 1, title: 'Přečtená', body: 'a', read: true },
    { id: 2, title: 'Údržba', body: 'V noci nepůjde server.', read: false },
    { id: 3, title: 'Další', body: 'b' }
  ];

  it('shows the first unread one and, once closed, acknowledges it without showing another', async () => {
    const ack = deferred<unknown>();
    const invoke = bridge({ broadcasts_list: () => ({ ok: true, broadcasts }), broadcasts_ack: () => ack.promise });
    render(Home);

    expect(await screen.findByText('Údržba')).toBeTruthy();
    expect(screen.queryByText('Přečtená')).toBeNull();

    // The banner goes at once, before the acknowledgement has answered.
    await fireEvent.click(screen.getByRole('button', { name: '×' }));
    expect(screen.queryByText('Údržba')).toBeNull();
    expect(screen.queryByText('Další')).toBeNull();
    expect(invoke).toHaveBeenCalledWith('broadcasts_ack', { broadcastId: 2 });
    ack.reject({ key: 'network', message: 'offline' });
  });

  it.each([
    ['every broadcast is read', () => ({ ok: true, broadcasts: [broadcasts[0]] })],
    [
      'the list fails',
      () => {
        throw { key: 'network', message: 'offline' };
      }
    ]
  ])('shows nothing when %s', async (_name, list) => {
    const invoke = bridge({ broadcasts_list: list });
    const { container } = render(Home);
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith('broadcasts_list', {}));
    await settle();
    expect(container.querySelector('.bs-tinted')).toBeNull();
    expect(container.querySelector('.bs-error-line')).toBeNull();
  });
});

describe('links', () => {
  it.each([
    ['Historie', '/history'],
    ['Nastavení', '/settings'],
    ['Procházet návody', '/catalog']
  ])('%s opens %s', async (name, path) => {
    bridge();
    render(Home);
    await fireEvent.click(screen.getByRole('button', { name }));
    expect(navigation.goto.mock.calls).toEqual([[path]]);
  });
});
