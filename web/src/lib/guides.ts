import { invoke } from '$lib/ipc';

export interface GuideSummary {
  slug: string;
  title: string;
  summary?: string | null;
  category?: { name: string } | null;
}

export interface GuideCategory {
  slug: string;
  name: string;
}

export interface Highlight {
  type: string;
  x?: number;
  y?: number;
  angle?: number;
}

export interface StepMedia {
  key: string;
  highlight?: Highlight | null;
}

export interface StepOption {
  label: string;
  next_step_id: string;
}

export interface GuideStep {
  id: string;
  type: string;
  title?: string | null;
  simple_text: string;
  detail_text?: string | null;
  media?: StepMedia[];
  options?: StepOption[];
  next_step_id?: string | null;
}

export interface MediaAsset {
  url: string;
  kind: string;
  alt_text?: string;
}

export interface GuideDetail {
  slug: string;
  title: string;
  entry_step_id: string;
  steps: Record<string, GuideStep>;
  media_manifest?: Record<string, MediaAsset>;
}

export interface GuideFilter {
  category?: string | null;
  tag?: string | null;
  query?: string | null;
}

// A reply without its list reads as an empty list, not as a broken page.
export async function listGuides(filter: GuideFilter = {}): Promise<GuideSummary[]> {
  const reply = await invoke<{ guides: GuideSummary[] }>('guides_list', {
    category: filter.category ?? null,
    tag: filter.tag ?? null,
    query: filter.query ?? null
  });
  return reply.guides ?? [];
}

export async function getGuide(slug: string): Promise<GuideDetail> {
  const reply = await invoke<{ guide: GuideDetail }>('guides_detail', { slug });
  return reply.guide;
}

export async function listCategories(): Promise<GuideCategory[]> {
  const reply = await invoke<{ categories: GuideCategory[] }>('guides_categories');
  return reply.categories ?? [];
}
