import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, fakeBridge } from '../test/fake-bridge';
import { settle } from '../test/settle';
import type { ChatMessage } from '$lib/sessions';
import LiveSessionPage from './session/[id]/+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
vi.mock('$app/navigation', () => navigation);
vi.mock('$app/state', () => ({ page: { params: { id: '12' } } }));

const message = (id: number, body = `zpráva ${id}`, sender_role = 'admin'): ChatMessage => ({
  id,
  kind: 'text',
  sender_role,
  body
});
const active = (messages: ChatMessage[] = []) => ({ ok: true, session: { status: 'active' }, messages });
const offline = { key: 'network', message: 'Server neodpovídá' };

type Handlers = Parameters<typeof fakeBridge>[0];

function open(handlers: Handlers) {
  const invoke = fakeBridge({ diagnostics_submit: () => ({ ok: true }), ...handlers });
  const view = render(LiveSessionPage);
  return { invoke, ...view };
}

const polls = (invoke: ReturnType<typeof fakeBridge>) =>
  invoke.mock.calls.filter(([cmd]) => cmd === 'sessions_poll').map(([, args]) => args.sinceMessageId);
const bodies = (container: HTMLElement) => [...container.querySelectorAll('.bubble')].map((b) => b.textContent);
const endButton = () => screen.queryByRole('button', { name: 'Ukončit' });

// Only the poll timer is faked; answers and redraws still run on their own.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
  navigation.goto.mockClear();
});
afterEach(() => vi.useRealTimers());

describe('polling', () => {
  it('reports diagnostics and polls at once, then every 3 s from the last id held', async () => {
    const answers = [active([message(7), message(9)]), active()];
    const { invoke, container } = open({ sessions_poll: () => answers.shift() ?? active() });
    expect(invoke.mock.calls.slice(0, 2)).toStrictEqual([
      ['diagnostics_submit', { sessionId: 12, note: null }],
      ['sessions_poll', { sessionId: 12, sinceMessageId: 0 }]
    ]);
    await settle();
    expect(bodies(container)).toEqual(['zpráva 7', 'zpráva 9']);

    await vi.advanceTimersByTimeAsync(2999);
    expect(polls(invoke)).toEqual([0]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(3000);
    expect(polls(invoke)).toEqual([0, 9, 9]);
    expect(bodies(container)).toEqual(['zpráva 7', 'zpráva 9']);
  });

  it('holds each message once when overlapping polls bring the same ones', async () => {
    const first = deferred<unknown>();
    const second = deferred<unknown>();
    const answers = [first.promise, second.promise];
    const { invoke, container } = open({ sessions_poll: () => answers.shift() });
    await vi.advanceTimersByTimeAsync(3000);
    expect(polls(invoke)).toEqual([0, 0]);

    second.resolve(active([message(1), message(2), message(3)]));
    await settle();
    first.resolve(active([message(1), message(2)]));
    await settle();
    expect(bodies(container)).toEqual(['zpráva 1', 'zpráva 2', 'zpráva 3']);

    // The late answer appended nothing, so the last id held is still 3.
    answers.push(Promise.resolve(active()));
    await vi.advanceTimersByTimeAsync(3000);
    expect(polls(invoke)).toEqual([0, 0, 3]);
  });

  it('stops when the page is left', async () => {
    const { invoke, unmount } = open({ sessions_poll: () => active() });
    await vi.advanceTimersByTimeAsync(3000);
    unmount();
    await vi.advanceTimersByTimeAsync(9000);
    expect(polls(invoke)).toEqual([0, 0]);
  });

  it('starts no poll for a send that answers after the page was left', async () => {
    const sent = deferred<unknown>();
    const { invoke, unmount } = open({ sessions_poll: () => active(), sessions_send_message: () => sent.promise });
    await settle();
    const field = screen.getByPlaceholderText('Napiš zprávu…');
    await fireEvent.input(field, { target: { value: 'Haló' } });
    await fireEvent.keyDown(field, { key: 'Enter' });
    unmount();
    sent.resolve({ ok: true });
    await settle();
    expect(polls(invoke)).toEqual([0]);
  });

  it('takes an answer without messages as one that brings none', async () => {
    const answers: unknown[] = [active([message(5)]), { ok: true, session: { status: 'ended' } }];
    const { invoke, container } = open({ sessions_poll: () => answers.shift() ?? active() });
    await settle();
    await vi.advanceTimersByTimeAsync(3000);
    expect(screen.getByText('Tato session byla ukončena.')).toBeTruthy();
    expect(container.querySelector('.bs-error-line')).toBeNull();
    await vi.advanceTimersByTimeAsync(3000);
    expect(bodies(container)).toEqual(['zpráva 5']);
    expect(polls(invoke)).toEqual([0, 5, 5]);
  });

  it('shows a failed poll under the chat, keeps what is shown, and clears it on the next success', async () => {
    const answers: (() => unknown)[] = [
      () => active([message(4)]),
      () => Promise.reject(offline),
      () => active()
    ];
    const { container } = open({ sessions_poll: () => answers.shift()!() });
    await settle();
    await vi.advanceTimersByTimeAsync(3000);
    expect(screen.getByText('Server neodpovídá')).toBeTruthy();
    expect(bodies(container)).toEqual(['zpráva 4']);
    expect(endButton()).not.toBeNull();

    await vi.advanceTimersByTimeAsync(3000);
    expect(screen.queryByText('Server neodpovídá')).toBeNull();
  });
});

describe('views', () => {
  it('shows "…" until the first poll answers', async () => {
    const answer = deferred<unknown>();
    open({ sessions_poll: () => answer.promise });
    expect(screen.getByText('…')).toBeTruthy();
    answer.resolve(active());
    await settle();
    expect(screen.queryByText('…')).toBeNull();
  });

  it('follows the status the polls report, and keeps messages that came while waiting', async () => {
    const answers = [
      { ok: true, session: { status: 'waiting' }, messages: [message(1, 'Session byla založena.')] },
      active(),
      { ok: true, session: { status: 'ended' }, messages: [] }
    ];
    const { invoke, container } = open({ sessions_poll: () => answers.shift() ?? answers.at(-1) });
    await settle();
    expect(screen.getByText('Čeká se, až se admin připojí…')).toBeTruthy();
    expect(container.querySelector('.bs-spinner')).not.toBeNull();
    expect(endButton()).not.toBeNull();

    await vi.advanceTimersByTimeAsync(3000);
    expect(bodies(container)).toEqual(['Session byla založena.']);

    await vi.advanceTimersByTimeAsync(3000);
    expect(screen.getByText('Tato session byla ukončena.')).toBeTruthy();
    expect(endButton()).toBeNull();
    await vi.advanceTimersByTimeAsync(3000);
    expect(polls(invoke)).toHaveLength(4);
  });

  it('shows an empty chat without the end button when the first poll fails', async () => {
    const { container } = open({ sessions_poll: () => Promise.reject(offline) });
    await settle();
    expect(screen.getByText('Server neodpovídá')).toBeTruthy();
    expect(screen.getByPlaceholderText('Napiš zprávu…')).toBeTruthy();
    expect(bodies(container)).toEqual([]);
    expect(endButton()).toBeNull();
  });
});

describe('sending', () => {
  it('sends the trimmed text and polls at once after it succeeds', async () => {
    const sent = deferred<unknown>();
    const { invoke } = open({ sessions_poll: () => active(), sessions_send_message: () => sent.promise });
    await settle();
    const field = screen.getByPlaceholderText('Napiš zprávu…') as HTMLInputElement;
    await fireEvent.input(field, { target: { value: '  Nejde mi zvuk  ' } });
    await fireEvent.keyDown(field, { key: 'Enter' });

    expect(field.value).toBe('');
    expect(invoke).toHaveBeenLastCalledWith('sessions_send_message', { sessionId: 12, body: 'Nejde mi zvuk' });
    await settle();
    expect(polls(invoke)).toEqual([0]);

    sent.resolve({ ok: true });
    await settle();
    expect(polls(invoke)).toEqual([0, 0]);
  });

  it('shows a failed send and does not poll for it', async () => {
    const { invoke } = open({ sessions_poll: () => active(), sessions_send_message: () => Promise.reject(offline) });
    await settle();
    const field = screen.getByPlaceholderText('Napiš zprávu…') as HTMLInputElement;
    await fireEvent.input(field, { target: { value: 'Haló' } });
    await fireEvent.click(screen.getByRole('button', { name: 'Odeslat' }));
    await settle();

    expect(screen.getByText('Server neodpovídá')).toBeTruthy();
    expect(field.value).toBe('');
    expect(polls(invoke)).toEqual([0]);
  });
});

describe('ending', () => {
  let answer: ReturnType<typeof deferred<boolean>>;
  beforeEach(() => {
    answer = deferred<boolean>();
    // The desktop shell's dialog plugin answers later, with a promise.
    vi.spyOn(window, 'confirm').mockImplementation(() => answer.promise as unknown as boolean);
  });

  it('does nothing when the user cancels', async () => {
    const { invoke } = open({ sessions_poll: () => active() });
    await settle();
    await fireEvent.click(endButton()!);
    expect(window.confirm).toHaveBeenCalledWith('Opravdu ukončit session?');
    answer.resolve(false);
    await settle();
    expect(invoke.mock.calls.map(([cmd]) => cmd)).not.toContain('sessions_end');
    expect(navigation.goto).not.toHaveBeenCalled();
    expect(endButton()).not.toBeNull();
  });

  it.each([
    ['ends', () => ({ ok: true })],
    ['is refused', () => Promise.reject({ key: 'forbidden', message: 'Nelze ukončit.' })]
  ])('goes home after the end is confirmed, whether it %s', async (_name, end) => {
    const ended = deferred<unknown>();
    const { invoke } = open({ sessions_poll: () => active(), sessions_end: () => ended.promise.then(end) });
    await settle();
    await fireEvent.click(endButton()!);
    await settle();
    expect(invoke.mock.calls.map(([cmd]) => cmd)).not.toContain('sessions_end');

    answer.resolve(true);
    await settle();
    expect(invoke).toHaveBeenLastCalledWith('sessions_end', { sessionId: 12 });
    expect(navigation.goto).not.toHaveBeenCalled();
    ended.resolve(undefined);
    await settle();
    expect(navigation.goto.mock.calls).toEqual([['/']]);
    expect(screen.queryByText('Nelze ukončit.')).toBeNull();
  });
});

describe('a pushed guide', () => {
  it('opens the player with the source "session" and this session id', async () => {
    const push: ChatMessage = {
      id: 3,
      kind: 'guide_push',
      sender_role: 'admin',
      body: 'Technik posílá návod',
      payload: { slug: 'nejde-zvuk', title: 'Nejde zvuk' }
    };
    open({ sessions_poll: () => active([push]) });
    await fireEvent.click(await screen.findByRole('button', { name: '▶ Spustit návod: Nejde zvuk' }));
    expect(navigation.goto.mock.calls).toEqual([['/catalog/nejde-zvuk?source=session&session_id=12']]);
  });
});
