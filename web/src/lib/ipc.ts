// The one caller of the desktop shell's command bridge.

/** The commands this interface calls; auth_me and guides_tags are never needed. */
export type Command =
  | 'auth_bootstrap'
  | 'auth_register'
  | 'auth_login'
  | 'auth_logout'
  | 'guides_list'
  | 'guides_detail'
  | 'guides_categories'
  | 'guides_report_progress'
  | 'history_list'
  | 'sessions_poll'
  | 'sessions_send_message'
  | 'sessions_end'
  | 'broadcasts_list'
  | 'broadcasts_ack'
  | 'codes_redeem'
  | 'diagnostics_submit';

export type Json = string | number | boolean | null | Json[] | { [key: string]: Json };

/** camelCase argument names; an optional argument without a value is null, never left out. */
export type CommandArgs = Record<string, Json>;

/** What a command's own failure rejects with. The bridge's own failures reject with a string. */
export interface CommandError {
  key: string;
  message: string;
  status?: number;
}

/**
 * Resolves with the command's JSON answer; rejects with its `CommandError` or the bridge's text,
 * unchanged. No retry and no timeout here: the native side's request timeout ends a hanging call.
 */
export async function invoke<T = unknown>(cmd: Command, args: CommandArgs = {}): Promise<T> {
  return (await window.__shell__.invoke(cmd, args)) as T;
}

/** The host page's early auth_bootstrap call, the first time it is asked for; then none. */
export function takeEarlyBootstrap<T>(): Promise<T> | undefined {
  const early = window.__bootstrap__;
  window.__bootstrap__ = undefined;
  return early as Promise<T> | undefined;
}
