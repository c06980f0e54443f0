import { invoke } from '$lib/ipc';

/** The live support session of the chat, not the signed-in session. */
export interface LiveSession {
  status: string;
}

export interface ChatMessage {
  id: number;
  kind: string;
  sender_role: string;
  body: string;
  payload?: { title?: string | null; slug: string } | null;
}

export interface PollAnswer {
  session: LiveSession;
  messages: ChatMessage[];
}

export function pollSession(sessionId: number, sinceMessageId: number): Promise<PollAnswer> {
  return invoke<PollAnswer>('sessions_poll', { sessionId, sinceMessageId });
}

export async function sendMessage(sessionId: number, body: string): Promise<void> {
  await invoke('sessions_send_message', { sessionId, body });
}

export async function endSession(sessionId: number): Promise<void> {
  await invoke('sessions_end', { sessionId });
}

/** `held` followed by those of `arrived` whose id it lacks; two overlapping polls can bring the same ones. */
export function appendNew(held: ChatMessage[], arrived: ChatMessage[]): ChatMessage[] {
  const known = new Set(held.map((message) => message.id));
  const fresh: ChatMessage[] = [];
  for (const message of arrived) {
    if (known.has(message.id)) continue;
    known.add(message.id);
    fresh.push(message);
  }
  return fresh.length === 0 ? held : [...held, ...fresh];
}

/** The id a poll asks to follow: the last held message's, or 0. */
export function lastMessageId(held: ChatMessage[]): number {
  return held.at(-1)?.id ?? 0;
}
