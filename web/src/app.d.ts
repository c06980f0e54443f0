// The desktop shell injects this bridge into every page before any script runs.
interface ShellBridge {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __shell__: ShellBridge;
    /** The auth_bootstrap call that the host page starts before its script loads (app.html). */
    __bootstrap__?: Promise<unknown>;
  }
}

export {};
