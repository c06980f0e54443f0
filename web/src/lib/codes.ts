import { invoke } from '$lib/ipc';

/** What a support code stands for; only the member that its `type` names is read. */
export interface RedeemResult {
  type: string;
  guide?: { slug: string } | null;
  guides?: { slug: string }[] | null;
  session_id?: number | null;
}

export function redeemCode(code: string): Promise<RedeemResult> {
  return invoke<RedeemResult>('codes_redeem', { code });
}

/** The path a redeemed code opens, or null when it opens nothing. */
export function redeemedPath(result: RedeemResult): string | null {
  switch (result.type) {
    case 'guide':
      return guidePath(result.guide?.slug);
    case 'sequence':
      // Only the first guide of a sequence is opened.
      return guidePath(result.guides?.[0]?.slug);
    case 'live_session':
      return result.session_id == null ? null : `/session/${result.session_id}`;
    default:
      return null;
  }
}

function guidePath(slug: string | undefined): string | null {
  return slug === undefined ? null : `/catalog/${slug}?source=code`;
}
