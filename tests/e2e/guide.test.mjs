// Guides: one opened from a support code and played to its end, and the offline copy.

import assert from 'node:assert/strict';
import { scenario } from './lib/harness.mjs';
import { finishWelcome, location, redeem, waitForLocation } from './lib/steps.mjs';
import { cs } from './lib/texts.mjs';
import { by, until } from './lib/webdriver.mjs';

scenario('a guide code plays through a question branch to the end, reported to the server', async (run) => {
  const app = await run.launch();
  await finishWelcome(app);
  await redeem(app, ' wifi01 ');
  assert.equal(await waitForLocation(app, /^\/catalog\/wifi-nejde/), '/catalog/wifi-nejde?source=code');
  await app.waitFor(by.text('Nejde Wi-Fi'));
  await app.waitFor(by.text('Podívej se na ikonu Wi-Fi'));
  await app.click(by.button(cs.guide_next));
  await app.waitFor(by.text('Svítí na routeru kontrolka internetu?'));
  assert.deepEqual(await app.visible(by.button(cs.guide_next)), [], 'a question step offers only its options');
  await app.click(by.button('Ne, nesvítí nebo bliká červeně'));
  await app.waitFor(by.text('Restartuj router'));
  await app.click(by.button(cs.guide_next));
  await app.waitFor(by.text('Zapni Wi-Fi v počítači'));
  await app.click(by.button(cs.guide_next));
  await app.click(by.button(cs.guide_finish));
  await app.waitFor(by.text(cs.catalog_title));
  assert.equal(await location(app), '/catalog');

  const reports = await until('six progress reports', async () => {
    const seen = await run.server.admin('progress', '--guide', 'wifi-nejde');
    return seen.length >= 6 && seen;
  });
  assert.deepEqual(
    reports.map((r) => [r.last_step_id, r.completed, r.source, r.session_id]),
    [
      ['ikona', false, 'code', null],
      ['otazka-kontrolka', false, 'code', null],
      ['restart-routeru', false, 'code', null],
      ['zapnout-wifi', false, 'code', null],
      ['hotovo', false, 'code', null],
      ['hotovo', true, 'code', null]
    ]
  );

  await app.click(by.button('←'));
  await app.click(by.button(cs.home_history));
  await app.waitFor(by.text('Nejde Wi-Fi'));
  await app.waitFor(by.text('dokončeno'));
  await app.waitFor(by.textContaining('kód · '));
});

scenario('a guide opened once opens again from the offline copy when the server is gone', async (run) => {
  const app = await run.launch();
  await finishWelcome(app);
  await app.click(by.button(cs.home_browse_catalog));
  await app.click(`//button[.//*[normalize-space(text())="Restart routeru"]]`);
  await app.waitFor(by.text('Najdi router'));
  await app.click(by.button('←'));
  await app.waitFor(by.text(cs.catalog_title));

  await run.server.stop();
  await app.back();
  await waitForLocation(app, /^\/catalog\/restart-routeru$/);
  await app.waitFor(by.text('Najdi router'));
  await app.click(by.button(cs.guide_next));
  await app.waitFor(by.text('Vypni ho a počkej'));
});
