import { invoke } from '$lib/ipc';

export interface ProgressReport {
  guideSlug: string;
  source: string;
  sessionId?: number | null;
  lastStepId?: string | null;
  completed?: boolean;
}

export interface HistoryEntry {
  id: number | string;
  guide_title: string;
  guide_slug: string;
  source: string;
  updated_at: number;
  completed_at?: string | null;
}

export async function reportProgress(report: ProgressReport): Promise<void> {
  await invoke('guides_report_progress', {
    guideSlug: report.guideSlug,
    source: report.source,
    sessionId: report.sessionId ?? null,
    lastStepId: report.lastStepId ?? null,
    completed: report.completed ?? false
  });
}

export async function listHistory(): Promise<HistoryEntry[]> {
  const reply = await invoke<{ history: HistoryEntry[] }>('history_list');
  return reply.history ?? [];
}
