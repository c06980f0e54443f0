import { writable } from 'svelte/store';
import { invoke, takeEarlyBootstrap } from '$lib/ipc';

export interface UserDto {
  id: number;
  display_name: string;
  username: string;
  role: string;
}

export interface PersistedSession {
  device_id: number | null;
  token: string;
  expires_at: number;
  user: UserDto | null;
}

const session = writable<PersistedSession | null>(null);

// A failed call rejects before the store is touched, so it keeps its value.
async function keep(answer: Promise<PersistedSession>): Promise<PersistedSession> {
  const value = await answer;
  session.set(value);
  return value;
}

/** The session the last auth call answered, or null. Changes only through its operations. */
export const authStore = {
  subscribe: session.subscribe,

  /** Takes over the call the host page started, if it is still unclaimed. */
  bootstrap: () => keep(takeEarlyBootstrap<PersistedSession>() ?? invoke('auth_bootstrap')),

  register: (username: string, password: string, displayName: string) =>
    keep(invoke('auth_register', { username, password, displayName })),

  login: (username: string, password: string) =>
    keep(invoke('auth_login', { username, password })),

  /** Signs out, then takes a fresh device session; the store is null in between. */
  async logout(): Promise<PersistedSession> {
    await invoke('auth_logout');
    session.set(null);
    return keep(invoke('auth_bootstrap'));
  }
};
