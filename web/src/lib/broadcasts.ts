import { invoke } from '$lib/ipc';

export interface Broadcast {
  id: number;
  title: string;
  body: string;
  read?: boolean | null;
}

export async function listBroadcasts(): Promise<Broadcast[]> {
  const reply = await invoke<{ broadcasts: Broadcast[] }>('broadcasts_list');
  return reply.broadcasts;
}

export async function ackBroadcast(broadcastId: number): Promise<void> {
  await invoke('broadcasts_ack', { broadcastId });
}
