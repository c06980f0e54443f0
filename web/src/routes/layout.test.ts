import { screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, fakeBridge } from '../test/fake-bridge';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
const current = vi.hoisted(() => ({ page: { url: new URL('http://app.local/') } }));
vi.mock('$app/navigation', () => navigation);
vi.mock('$app/state', () => current);

const session = { device_id: 1, token: 't', expires_at: 1900000000, user: null };

let cleanup = () => {};

// The layout and its stores are made once per start of the interface, so each test loads
// them anew, with Svelte and the renderer beside them.
async function start(path: string, { onboarded }: { onboarded: boolean }) {
  localStorage.clear();
  if (onboarded) localStorage.setItem('bs.onboarded', '1');
  current.page.url = new URL(path, 'http://app.local');
  vi.resetModules();
  const renderer = await import('@testing-library/svelte');
  cleanup = renderer.cleanup;
  const { createRawSnippet } = await import('svelte');
  const Layout = (await import('./+layout.svelte')).default;
  const page = createRawSnippet(() => ({ render: () => '<p>the page</p>' }));
  return renderer.render(Layout, { children: page });
}

beforeEach(() => navigation.goto.mockClear());
afterEach(() => cleanup());

describe('root layout', () => {
  it('shows only the spinner until bootstrap answers, and asks once', async () => {
    const answer = deferred<typeof session>();
    const bridge = fakeBridge({ auth_bootstrap: () => answer.promise });
    const { container } = await start('/', { onboarded: true });

    await vi.waitFor(() => expect(bridge).toHaveBeenCalledTimes(1));
    expect(container.querySelector('.bs-spinner')).not.toBeNull();
    expect(screen.queryByText('the page')).toBeNull();

    answer.resolve(session);
    await screen.findByText('the page');
    expect(container.querySelector('.bs-spinner')).toBeNull();
    expect(bridge).toHaveBeenCalledTimes(1);
    expect(navigation.goto).not.toHaveBeenCalled();
  });

  it("takes over the host page's early bootstrap call instead of asking again", async () => {
    const bridge = fakeBridge({ auth_bootstrap: () => session });
    window.__bootstrap__ = Promise.resolve(session);
    await start('/', { onboarded: true });
    await screen.findByText('the page');
    expect(bridge).not.toHaveBeenCalled();
  });

  it.each(['/', '/catalog', '/no/such/path'])('sends a first-time user from %s to the welcome page', async (path) => {
    fakeBridge({ auth_bootstrap: () => session });
    await start(path, { onboarded: false });
    await screen.findByText('the page');
    expect(navigation.goto.mock.calls).toEqual([['/welcome']]);
  });

  it('keeps the spinner until the welcome page is reached, so no other page is made', async () => {
    const arrival = deferred<void>();
    navigation.goto.mockImplementationOnce(() => arrival.promise);
    fakeBridge({ auth_bootstrap: () => session });
    const { container } = await start('/', { onboarded: false });

    await vi.waitFor(() => expect(navigation.goto).toHaveBeenCalled());
    expect(screen.queryByText('the page')).toBeNull();
    expect(container.querySelector('.bs-spinner')).not.toBeNull();
    arrival.resolve();
    await screen.findByText('the page');
  });

  it('leaves a first-time user on the welcome page', async () => {
    fakeBridge({ auth_bootstrap: () => session });
    await start('/welcome', { onboarded: false });
    await screen.findByText('the page');
    expect(navigation.goto).not.toHaveBeenCalled();
  });

  it.each([
    ['a command failure', () => Promise.reject({ key: 'network', message: 'error sending request' }), 'error sending request'],
    ["the bridge's text", () => Promise.reject('command auth_bootstrap not found'), 'command auth_bootstrap not found']
  ])('shows the failure view for %s and no page', async (_name, answer, text) => {
    fakeBridge({ auth_bootstrap: answer });
    const { container } = await start('/', { onboarded: false });

    await screen.findByText('Nepodařilo se spojit se serverem.');
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByText('the page')).toBeNull();
    expect(container.querySelector('.bs-spinner')).toBeNull();
    // The welcome redirect still happens, under the failure view.
    expect(navigation.goto.mock.calls).toEqual([['/welcome']]);
  });
});
