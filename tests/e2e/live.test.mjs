// A live support session from its code to its end, with the admin on the other side.

import assert from 'node:assert/strict';
import { scenario } from './lib/harness.mjs';
import {
  adminJoinsAndGreets,
  finishWelcome,
  location,
  POLLED_MS,
  redeem,
  waitForLocation,
} from './lib/steps.mjs';
import { cs } from './lib/texts.mjs';
import { by, Keys, until } from './lib/webdriver.mjs';

/** Redeems a live-session code; gives back the session's id once the page is waiting. */
async function openLiveSession(run, app) {
  await finishWelcome(app);
  await redeem(app, 'ZIVA01');
  const id = (await waitForLocation(app, /^\/session\/\d+$/)).split('/').pop();
  await app.waitFor(by.text('Živá session'));
  await app.waitFor(by.text('Čeká se, až se admin připojí…'));
  return id;
}

scenario('a live session: waiting, the diagnostics, a chat with the admin, a pushed guide', async (run) => {
  const app = await run.launch();
  const id = await openLiveSession(run, app);
  const [session] = await run.server.admin('sessions', '--status', 'waiting');
  assert.equal(String(session.id), id);
  await until('the diagnostics report of the session', async () =>
    (await run.server.admin('diagnostics')).some((report) => String(report.session_id) === id));

  await adminJoinsAndGreets(app, run.server, id);

  await app.type(by.field('Napiš zprávu…'), 'Nejde mi zvuk.' + Keys.enter);
  await app.waitFor(by.text('Nejde mi zvuk.'));
  const messages = await until('the message at the server', async () => {
    const all = await run.server.admin('messages', id);
    return all.some((m) => m.body === 'Nejde mi zvuk.') && all;
  });
  assert.equal(messages.find((m) => m.body === 'Nejde mi zvuk.').sender_role, 'user');

  await run.server.admin('push', id, 'nejde-zvuk');
  await app.click(by.button('▶ Spustit návod: Nejde zvuk'), POLLED_MS);
  assert.equal(await waitForLocation(app, /^\/catalog\/nejde-zvuk/), `/catalog/nejde-zvuk?source=session&session_id=${id}`);
  await app.waitFor(by.text('Zkontroluj hlasitost'));
  const [report] = await until('the progress report from the session', async () => {
    const seen = await run.server.admin('progress', '--guide', 'nejde-zvuk');
    return seen.length > 0 && seen;
  });
  assert.deepEqual([report.source, String(report.session_id)], ['session', id]);
});

scenario('ending a live session asks first: cancel keeps it, OK ends it', async (run) => {
  const app = await run.launch();
  const id = await openLiveSession(run, app);
  await run.server.admin('join', id, '--name', 'Jana');
  await app.waitFor(by.text('Technik Jana se připojil.'), POLLED_MS);

  await app.click(by.button('Ukončit'));
  assert.equal(await app.answerConfirm(false), 'Opravdu ukončit session?');
  await app.waitFor(by.button('Ukončit'));
  assert.equal(await location(app), `/session/${id}`, 'cancelling keeps the page');
  assert.equal((await run.server.admin('sessions'))[0].status, 'active');

  await app.click(by.button('Ukončit'));
  await app.answerConfirm(true);
  await waitForLocation(app, /^\/$/);
  await app.waitFor(by.text(cs.home_enter_code));
  assert.equal((await run.server.admin('sessions'))[0].status, 'ended');
});
