// First start, the start-up failure, and what a restart keeps.

import assert from 'node:assert/strict';
import { scenario } from './lib/harness.mjs';
import { finishWelcome } from './lib/steps.mjs';
import { cs, en } from './lib/texts.mjs';
import { by } from './lib/webdriver.mjs';

scenario('first start leads through the welcome slides to the home page', async (run) => {
  const app = await run.launch();
  await app.waitFor(by.button('EN'), 20_000);
  await finishWelcome(app);
  await app.waitFor(by.text(cs.app_name));
  await app.waitFor(by.button(cs.home_browse_catalog));
  assert.equal(await app.execute('return localStorage.getItem("bs.onboarded")'), '1');
  const devices = await run.server.admin('devices');
  assert.equal(devices.length, 1);
  assert.equal(devices[0].registrations, 1, 'the device registered itself once: one auth_bootstrap');
});

scenario('the failure view replaces every page when the server is down at first start', async (run) => {
  const app = await run.launch();
  const headline = await app.waitFor(by.text('Nepodařilo se spojit se serverem.'), 30_000);
  assert.ok(headline);
  const text = await app.pageText();
  assert.ok(text.trim().length > 'Nepodařilo se spojit se serverem.'.length, `the failure's own text is shown: ${text}`);
  assert.deepEqual(await app.visible(by.text(cs.welcome_title)), [], 'no welcome page under the failure view');
}, { server: false });

scenario('a restart keeps the device session: no second registration', async (run) => {
  await finishWelcome(await run.launch());
  const [before] = await run.server.admin('devices');
  const app = await run.restart();
  await app.waitFor(by.text(cs.home_enter_code), 20_000);
  assert.deepEqual(await app.visible(by.text(cs.welcome_title)), [], 'no welcome page on a later start');
  const after = await run.server.admin('devices');
  assert.equal(after.length, 1);
  assert.equal(after[0].id, before.id);
  assert.equal(after[0].registrations, 1, 'the stored session was used, not a new registration');
});

scenario('the language chosen in the settings stays after a restart', async (run) => {
  const app = await run.launch();
  await finishWelcome(app);
  await app.click(by.button(cs.home_settings));
  await app.click(by.button('English'));
  await app.waitFor(by.text(en.settings_language));
  assert.equal(await app.execute('return localStorage.getItem("bs.lang")'), 'en');
  const again = await run.restart();
  await again.waitFor(by.text(en.home_enter_code), 20_000);
  await again.waitFor(by.text(en.app_name));
  assert.equal(await again.execute('return document.documentElement.lang'), 'en');
});
