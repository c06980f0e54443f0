import { fireEvent, render, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, fakeBridge } from '../test/fake-bridge';
import { get } from 'svelte/store';
import { authStore, type PersistedSession } from '$lib/auth';
import { lang, setLang } from '$lib/stores/lang';
import Settings from './settings/+page.svelte';

const navigation = vi.hoisted(() => ({ goto: vi.fn(async (_path: string) => {}) }));
vi.mock('$app/navigation', () => navigation);

const device: PersistedSession = { device_id: 7, token: 'dev', expires_at: 1900000000, user: null };
const signedIn: PersistedSession = {
  ...device,
  token: 'usr',
  user: { id: 3, display_name: 'Jana Nováková', username: 'jana', role: 'user' }
};

type Handlers = Parameters<typeof fakeBridge>[0];

// Every test starts from a device session, the way the root layout leaves the store.
async function open(handlers: Handlers = {}) {
  const invoke = fakeBridge({ auth_bootstrap: () => device, ...handlers });
  await authStore.bootstrap();
  invoke.mockClear();
  render(Settings);
  return invoke;
}

const field = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLInputElement;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

async function fill(values: Record<string, string>) {
  for (const [placeholder, value] of Object.entries(values)) {
    await fireEvent.input(field(placeholder), { target: { value } });
  }
}

/** The submit button of the open form (the mode's caption also names the opening button). */
const submitButton = () => screen.getAllByRole('button').find((b) => b.closest('.form'))!;

beforeEach(() => {
  navigation.goto.mockClear();
  setLang('cs');
});

describe('account form', () => {
  it.each([
    ['an empty display name becomes the user name', '', 'jana'],
    ['a display name is sent as typed', ' Jana N. ', ' Jana N. ']
  ])('register: %s', async (_name, displayName, sent) => {
    const invoke = await open({ auth_register: () => signedIn });
    await fireEvent.click(button('Vytvořit účet'));
    await fill({ 'Zobrazované jméno': displayName, 'Uživatelské jméno': 'jana', Heslo: ' tajne ' });
    await fireEvent.click(submitButton());

    expect(await screen.findByText('Jana Nováková')).toBeTruthy();
    expect(invoke.mock.calls).toStrictEqual([
      ['auth_register', { username: 'jana', password: ' tajne ', displayName: sent }]
    ]);
  });

  it('login shows the signed-in card and leaves the form empty for the next visit', async () => {
    const invoke = await open({ auth_login: () => signedIn, auth_logout: () => null });
    await fireEvent.click(button('Přihlásit se'));
    expect(screen.queryByPlaceholderText('Zobrazované jméno')).toBeNull();
    await fill({ 'Uživatelské jméno': 'jana', Heslo: 'x' });
    await fireEvent.click(submitButton());

    await screen.findByText('Jana Nováková');
    expect(screen.queryByPlaceholderText('Heslo')).toBeNull();
    expect(invoke.mock.calls).toStrictEqual([['auth_login', { username: 'jana', password: 'x' }]]);

    await fireEvent.click(button('Odhlásit se'));
    await fireEvent.click(await screen.findByRole('button', { name: 'Přihlásit se' }));
    expect(field('Uživatelské jméno').value).toBe('');
  });

  it('"×" closes the form but keeps the texts and the error until the next submission', async () => {
    const second = deferred<PersistedSession>();
    let answer: () => unknown = () => {
      throw { key: 'invalid_credentials', message: 'Špatné jméno nebo heslo.' };
    };
    await open({ auth_login: () => answer() });
    await fireEvent.click(button('Přihlásit se'));
    await fill({ 'Uživatelské jméno': 'jana', Heslo: 'spatne' });
    await fireEvent.click(submitButton());
    await screen.findByText('Špatné jméno nebo heslo.');
    expect(field('Heslo').value).toBe('spatne');

    await fireEvent.click(button('×'));
    expect(screen.queryByText('Špatné jméno nebo heslo.')).toBeNull();
    expect(screen.queryByPlaceholderText('Heslo')).toBeNull();

    await fireEvent.click(button('Přihlásit se'));
    expect(field('Uživatelské jméno').value).toBe('jana');
    expect(field('Heslo').value).toBe('spatne');
    expect(screen.getByText('Špatné jméno nebo heslo.')).toBeTruthy();

    answer = () => second.promise;
    await fireEvent.click(submitButton());
    expect(screen.queryByText('Špatné jméno nebo heslo.')).toBeNull();
    expect((submitButton() as HTMLButtonElement).disabled).toBe(true);
    second.resolve(signedIn);
    await screen.findByText('Jana Nováková');
  });

  it.each<[string, Handlers, string]>([
    ['the sign-out is refused', { auth_logout: () => Promise.reject({ key: 'network', message: 'Server neodpovídá' }) }, 'Jana Nováková'],
    [
      'the new device session fails',
      { auth_logout: () => null, auth_bootstrap: () => Promise.reject({ key: 'network', message: 'Server neodpovídá' }) },
      'Vytvořit účet'
    ]
  ])('shows the failure in the account section when %s', async (_name, handlers, shown) => {
    await open({ auth_login: () => signedIn });
    await authStore.login('jana', 'x');
    fakeBridge(handlers);
    await fireEvent.click(button('Odhlásit se'));

    expect(await screen.findByText('Server neodpovídá')).toBeTruthy();
    expect(screen.getByText(shown)).toBeTruthy();
  });

  it('drops the sign-out failure once the user signs in again', async () => {
    await open({ auth_login: () => signedIn });
    await authStore.login('jana', 'x');
    fakeBridge({ auth_logout: () => null, auth_bootstrap: () => Promise.reject({ key: 'network', message: 'Server neodpovídá' }) });
    await fireEvent.click(button('Odhlásit se'));
    await screen.findByText('Server neodpovídá');

    fakeBridge({ auth_login: () => signedIn });
    await fireEvent.click(button('Přihlásit se'));
    await fireEvent.click(submitButton());
    await screen.findByText('Jana Nováková');
    expect(screen.queryByText('Server neodpovídá')).toBeNull();
  });
});

describe('language section', () => {
  it('selects the pill of the current language and sets the language', async () => {
    await open();
    const pill = (name: string) => button(name).classList.contains('selected');
    expect([pill('Čeština'), pill('English')]).toEqual([true, false]);

    await fireEvent.click(button('English'));
    expect(get(lang)).toBe('en');
    expect([pill('Čeština'), pill('English')]).toEqual([false, true]);
    expect(screen.getByText('Settings')).toBeTruthy();
  });
});

describe('DiagnosticsButton', () => {
  const label = 'Odeslat diagnostickou zprávu';
  const diagnosticsButton = () => screen.getAllByRole('button').find((b) => b.closest('.diagnostics'))! as HTMLButtonElement;

  it('goes busy, then stays sent and disabled', async () => {
    const answer = deferred<unknown>();
    const invoke = await open({ diagnostics_submit: () => answer.promise });
    await fireEvent.click(diagnosticsButton());
    expect([diagnosticsButton().textContent!.trim(), diagnosticsButton().disabled]).toEqual(['Odesílám…', true]);

    answer.resolve({ ok: true });
    await vi.waitFor(() => expect(diagnosticsButton().textContent!.trim()).toBe('Odesláno ✓'));
    expect(diagnosticsButton().disabled).toBe(true);
    expect(invoke.mock.calls).toStrictEqual([['diagnostics_submit', { sessionId: null, note: null }]]);
  });

  it('shows the failure and can be pressed again, which clears it', async () => {
    let answer: () => unknown = () => {
      throw { key: 'network', message: 'Server neodpovídá' };
    };
    await open({ diagnostics_submit: () => answer() });
    await fireEvent.click(diagnosticsButton());
    expect(await screen.findByText('Server neodpovídá')).toBeTruthy();
    expect([diagnosticsButton().textContent!.trim(), diagnosticsButton().disabled]).toEqual([label, false]);

    answer = () => new Promise(() => {});
    await fireEvent.click(diagnosticsButton());
    expect(screen.queryByText('Server neodpovídá')).toBeNull();
    expect(diagnosticsButton().textContent!.trim()).toBe('Odesílám…');
  });
});

describe('back button', () => {
  it('leads home', async () => {
    await open();
    await fireEvent.click(button('←'));
    expect(navigation.goto.mock.calls).toEqual([['/']]);
  });
});
