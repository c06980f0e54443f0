import { describe, expect, it } from 'vitest';
import { fakeBridge } from '../test/fake-bridge';
import { invoke } from '$lib/ipc';
import { getGuide, listCategories, listGuides } from '$lib/guides';
import { listHistory, reportProgress } from '$lib/history';
import { submitDiagnostics } from '$lib/diagnostics';

describe('arguments sent by the shared modules', () => {
  const cases: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
    ['listGuides without options', () => listGuides(), 'guides_list', { category: null, tag: null, query: null }],
    [
      'listGuides sends empty and blank texts as given',
      () => listGuides({ category: '', query: '  ' }),
      'guides_list',
      { category: '', tag: null, query: '  ' }
    ],
    ['getGuide', () => getGuide('wifi-reset'), 'guides_detail', { slug: 'wifi-reset' }],
    ['listCategories', () => listCategories(), 'guides_categories', {}],
    [
      'reportProgress with only the required parts',
      () => reportProgress({ guideSlug: 'wifi', source: 'catalog' }),
      'guides_report_progress',
      { guideSlug: 'wifi', source: 'catalog', sessionId: null, lastStepId: null, completed: false }
    ],
    [
      'reportProgress with every part',
      () => reportProgress({ guideSlug: 'wifi', source: 'session', sessionId: 0, lastStepId: 's2', completed: true }),
      'guides_report_progress',
      { guideSlug: 'wifi', source: 'session', sessionId: 0, lastStepId: 's2', completed: true }
    ],
    ['listHistory', () => listHistory(), 'history_list', {}],
    ['submitDiagnostics without a session', () => submitDiagnostics(), 'diagnostics_submit', { sessionId: null, note: null }],
    ['submitDiagnostics for a session', () => submitDiagnostics(42), 'diagnostics_submit', { sessionId: 42, note: null }]
  ];

  it.each(cases)('%s', async (_name, call, cmd, args) => {
    const bridge = fakeBridge({ [cmd]: () => ({ ok: true, guides: [], guide: {}, categories: [], history: [] }) });
    await call();
    expect(bridge).toHaveBeenCalledTimes(1);
    // toStrictEqual tells a key sent as null from a key left out.
    expect(bridge.mock.calls[0][0]).toBe(cmd);
    expect(bridge.mock.calls[0][1]).toStrictEqual(args);
  });
});

describe('results taken from the reply', () => {
  it.each([
    ['listGuides', () => listGuides(), 'guides_list', { ok: true, guides: [{ slug: 'a' }] }, [{ slug: 'a' }]],
    ['getGuide', () => getGuide('a'), 'guides_detail', { ok: true, guide: { slug: 'a' } }, { slug: 'a' }],
    ['listCategories', () => listCategories(), 'guides_categories', { ok: true, categories: [{ slug: 'c' }] }, [{ slug: 'c' }]],
    ['listHistory', () => listHistory(), 'history_list', { ok: true, history: [{ id: 1 }] }, [{ id: 1 }]],
    ['listGuides without its list', () => listGuides(), 'guides_list', { ok: true }, []],
    ['listCategories without its list', () => listCategories(), 'guides_categories', { ok: true }, []],
    ['listHistory without its list', () => listHistory(), 'history_list', { ok: true }, []]
  ] as const)('%s gives the member it names', async (_name, call, cmd, reply, result) => {
    fakeBridge({ [cmd]: () => reply });
    await expect(call()).resolves.toStrictEqual(result);
  });
});

describe('invoke', () => {
  it('passes a command failure through as the same object', async () => {
    const failure = { key: 'no_session', message: 'Zavolej nejdřív auth_bootstrap.' };
    fakeBridge({
      history_list: () => {
        throw failure;
      }
    });
    await expect(invoke('history_list')).rejects.toBe(failure);
  });

  it("passes the bridge's own text through", async () => {
    fakeBridge();
    await expect(invoke('codes_redeem', { code: 'X' })).rejects.toBe('command codes_redeem not found');
  });

  it('rejects instead of throwing when no bridge is installed', async () => {
    // @ts-expect-error the page is opened outside the desktop shell
    delete window.__shell__;
    const call = invoke('auth_bootstrap');
    await expect(call).rejects.toBeInstanceOf(TypeError);
  });
});
