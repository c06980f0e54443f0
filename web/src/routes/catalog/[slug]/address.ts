export interface GuideAddress {
  slug: string;
  /** Where the guide was opened from: "catalog" unless the address names another source. */
  source: string;
  /** The live session the guide was pushed from, if any. */
  sessionId: number | null;
}

export function readGuideAddress(url: URL, slug: string | undefined): GuideAddress {
  const query = url.searchParams;
  const rawSessionId = query.get('session_id');
  const sessionId = rawSessionId ? Number(rawSessionId) : NaN;
  return {
    slug: slug ?? '',
    source: query.get('source') ?? 'catalog',
    // A value that is no number could not be sent as one, so it counts as missing.
    sessionId: Number.isNaN(sessionId) ? null : sessionId
  };
}
