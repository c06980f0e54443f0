import { invoke } from '$lib/ipc';

/** Sends the computer's report; the interface never adds a note. */
export async function submitDiagnostics(sessionId?: number | null): Promise<void> {
  await invoke('diagnostics_submit', { sessionId: sessionId ?? null, note: null });
}
