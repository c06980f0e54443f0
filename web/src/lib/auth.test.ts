import { get } from 'svelte/store';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, fakeBridge } from '../test/fake-bridge';
import type { PersistedSession } from './auth';

const device: PersistedSession = { device_id: 7, token: 'dev', expires_at: 1900000000, user: null };
const signedIn: PersistedSession = {
  device_id: 7,
  token: 'usr',
  expires_at: 1900000000,
  user: { id: 3, display_name: 'Jana Nováková', username: 'jana', role: 'user' }
};
const failure = { key: 'request_failed', message: 'Špatné heslo' };

function fail(): never {
  throw failure;
}

// The store lives for the page; every test starts a new one.
async function freshAuth() {
  vi.resetModules();
  return (await import('./auth')).authStore;
}

let authStore: Awaited<ReturnType<typeof freshAuth>>;
beforeEach(async () => {
  authStore = await freshAuth();
});

describe('authStore', () => {
  it('starts null and keeps what bootstrap answers', async () => {
    expect(get(authStore)).toBeNull();
    const bridge = fakeBridge({ auth_bootstrap: () => device });
    await expect(authStore.bootstrap()).resolves.toEqual(device);
    expect(get(authStore)).toEqual(device);
    expect(bridge).toHaveBeenCalledWith('auth_bootstrap', {});
  });

  it("takes over the host page's early bootstrap call once, then asks the bridge", async () => {
    const bridge = fakeBridge({ auth_bootstrap: () => signedIn });
    window.__bootstrap__ = Promise.resolve(device);
    await expect(authStore.bootstrap()).resolves.toEqual(device);
    expect(bridge).not.toHaveBeenCalled();
    await expect(authStore.bootstrap()).resolves.toEqual(signedIn);
    expect(bridge).toHaveBeenCalledTimes(1);
  });

  it('a failed early bootstrap call passes its failure on and leaves the store null', async () => {
    window.__bootstrap__ = Promise.reject(failure);
    await expect(authStore.bootstrap()).rejects.toBe(failure);
    expect(get(authStore)).toBeNull();
  });

  it.each([
    ['register', () => authStore.register('jana', 'tajne', 'Jana'), 'auth_register', { username: 'jana', password: 'tajne', displayName: 'Jana' }],
    ['login', () => authStore.login('jana', ''), 'auth_login', { username: 'jana', password: '' }]
  ])('%s sends its arguments and keeps the answer', async (_name, call, cmd, args) => {
    const bridge = fakeBridge({ [cmd]: () => signedIn });
    await expect(call()).resolves.toEqual(signedIn);
    expect(bridge.mock.calls).toStrictEqual([[cmd, args]]);
    expect(get(authStore)).toEqual(signedIn);
  });

  it.each([
    ['bootstrap', () => authStore.bootstrap(), 'auth_bootstrap'],
    ['register', () => authStore.register('a', 'b', 'c'), 'auth_register'],
    ['login', () => authStore.login('a', 'b'), 'auth_login']
  ])('a failed %s passes the failure on and keeps the store', async (_name, call, cmd) => {
    fakeBridge({ auth_login: () => signedIn });
    await authStore.login('jana', 'x');
    fakeBridge({ [cmd]: fail });
    await expect(call()).rejects.toBe(failure);
    expect(get(authStore)).toEqual(signedIn);
  });
});

describe('authStore.logout', () => {
  beforeEach(async () => {
    fakeBridge({ auth_login: () => signedIn });
    await authStore.login('jana', 'x');
  });

  it('is null between the sign-out and the new device session', async () => {
    const answer = deferred<PersistedSession>();
    const bridge = fakeBridge({ auth_logout: () => null, auth_bootstrap: () => answer.promise });
    const seen: (PersistedSession | null)[] = [];
    const stop = authStore.subscribe((value) => seen.push(value));

    const done = authStore.logout();
    await vi.waitFor(() => expect(bridge).toHaveBeenCalledTimes(2));
    expect(get(authStore)).toBeNull();
    answer.resolve(device);

    await expect(done).resolves.toEqual(device);
    stop();
    expect(seen).toEqual([signedIn, null, device]);
    expect(bridge.mock.calls.map(([cmd]) => cmd)).toEqual(['auth_logout', 'auth_bootstrap']);
  });

  it('changes nothing when the sign-out fails', async () => {
    const bridge = fakeBridge({ auth_logout: fail, auth_bootstrap: () => device });
    await expect(authStore.logout()).rejects.toBe(failure);
    expect(get(authStore)).toEqual(signedIn);
    expect(bridge).toHaveBeenCalledTimes(1);
  });

  it('stays null when the new device session fails', async () => {
    fakeBridge({ auth_logout: () => null, auth_bootstrap: fail });
    await expect(authStore.logout()).rejects.toBe(failure);
    expect(get(authStore)).toBeNull();
  });
});
