import { cleanup, render } from '@testing-library/svelte';
import { afterEach, describe, expect, it } from 'vitest';
import type { Highlight, MediaAsset } from '$lib/guides';
import StepMediaView from './StepMediaView.svelte';

const manifest: Record<string, MediaAsset> = {
  router: { url: 'http://127.0.0.1:8787/media/router.svg', kind: 'image', alt_text: 'Zadní strana routeru' },
  plain: { url: 'http://127.0.0.1:8787/media/plain.png', kind: 'png' },
  clip: { url: 'http://127.0.0.1:8787/media/restart.webm', kind: 'video' }
};

function show(key: string, highlight?: Highlight) {
  return render(StepMediaView, { stepMedia: { key, highlight }, manifest }).container;
}

afterEach(cleanup);

describe('step media', () => {
  it.each(['missing', 'constructor'])('draws nothing for the key %s, which the manifest lacks', (key) => {
    expect(show(key).innerHTML.replace(/<!--.*?-->/g, '')).toBe('');
  });

  it('draws a picture with its alternative text, or an empty one', () => {
    const picture = show('router').querySelector('img');
    expect([picture?.getAttribute('src'), picture?.getAttribute('alt')]).toEqual([manifest.router.url, 'Zadní strana routeru']);
    cleanup();
    expect(show('plain').querySelector('img')?.getAttribute('alt')).toBe('');
  });

  it('draws a video with controls and a captions track', () => {
    const box = show('clip');
    const video = box.querySelector('video');
    expect(video?.getAttribute('src')).toBe(manifest.clip.url);
    expect(video?.hasAttribute('controls')).toBe(true);
    expect(video?.querySelector('track')?.getAttribute('kind')).toBe('captions');
    expect(box.querySelector('img')).toBeNull();
  });
});

describe('highlight overlay', () => {
  function shape(highlight: Highlight) {
    return show('router', highlight).querySelector<HTMLElement | SVGElement>('.shape');
  }

  it.each([
    [{ type: 'arrow', x: 0, y: 30, angle: 90 }, 'arrow', '0px', '30px', 'rotate(90deg)'],
    [{ type: 'arrow' }, 'arrow', '50px', '50px', 'rotate(0deg)'],
    [{ type: 'box', x: 120, y: 0 }, 'box', '120px', '0px', ''],
    [{ type: 'pulse_dot' }, 'dot', '50px', '50px', '']
  ])('places %o', (highlight, kind, left, top, transform) => {
    const drawn = shape(highlight);
    expect(drawn?.classList.contains(kind)).toBe(true);
    expect([drawn?.style.left, drawn?.style.top, drawn?.style.transform]).toEqual([left, top, transform]);
  });

  it('draws the arrow by its path', () => {
    expect(shape({ type: 'arrow' })?.querySelector('path')?.getAttribute('d')).toBe('M4 12h13M12 5l7 7-7 7');
  });

  it('draws nothing for another type, over a picture still shown', () => {
    const box = show('router', { type: 'circle' });
    expect(box.querySelector('.shape')).toBeNull();
    expect(box.querySelector('img')).not.toBeNull();
  });
});
