// An account made, left and entered again on the settings page.

import assert from 'node:assert/strict';
import { scenario } from './lib/harness.mjs';
import { finishWelcome } from './lib/steps.mjs';
import { cs } from './lib/texts.mjs';
import { by, Keys } from './lib/webdriver.mjs';

const fields = {
  displayName: by.field('Zobrazované jméno'),
  username: by.field('Uživatelské jméno'),
  password: by.field('Heslo')
};

scenario('sign-up, sign-out and sign-in on the settings page', async (run) => {
  const app = await run.launch();
  await finishWelcome(app);
  await app.click(by.button(cs.home_settings));

  await app.click(by.button(cs.settings_create_account));
  await app.type(fields.displayName, 'Jana Nová');
  await app.type(fields.username, 'jana');
  await app.type(fields.password, 'tajne-heslo-1');
  await app.click(by.button(cs.settings_create_account));
  await app.waitFor(by.text('Jana Nová'));
  const [user] = await run.server.admin('users');
  assert.deepEqual([user.username, user.display_name], ['jana', 'Jana Nová']);

  await app.click(by.button(cs.settings_logout));
  await app.waitFor(by.button(cs.settings_login));
  await app.waitGone(by.text('Jana Nová'));

  await app.click(by.button(cs.settings_login));
  await app.type(fields.username, 'jana');
  await app.type(fields.password, 'spatne-heslo');
  await app.click(by.button(cs.settings_login));
  await app.waitFor(by.text('Nesprávné uživatelské jméno nebo heslo.'));

  await app.type(fields.password, Keys.backspace.repeat('spatne-heslo'.length) + 'tajne-heslo-1');
  await app.click(by.button(cs.settings_login));
  await app.waitFor(by.text('Jana Nová'));
  await app.waitFor(by.button(cs.settings_logout));
});
