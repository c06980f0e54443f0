import { vi } from 'vitest';

type Answer = (args: Record<string, unknown>) => unknown;

/**
 * Installs a stand-in for the shell's bridge. Each command answers through its handler
 * (a returned value resolves, a thrown value rejects); unknown commands reject with a text,
 * as the real bridge does.
 */
export function fakeBridge(handlers: Record<string, Answer> = {}) {
  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown>) => {
    const handler = handlers[cmd];
    if (!handler) throw `command ${cmd} not found`;
    return handler(args);
  });
  window.__shell__ = { invoke };
  return invoke;
}

/** A promise with its settle functions, to hold a command's answer back. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
