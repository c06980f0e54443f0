// The desktop shell injects this bridge into every page before any script runs.
interface ShellBridge {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __shell__: ShellBridge;
  }
}

export {};
