// What a user does again and again, in the words of the screen.

import { cs } from './texts.mjs';
import { by, Keys, until } from './webdriver.mjs';

/** The live session page polls every 3 s: two polls and some slack for an admin action to show. */
export const POLLED_MS = 10_000;

/** The three welcome slides, then the home page. */
export async function finishWelcome(app) {
  await app.waitFor(by.text(cs.welcome_title), 20_000);
  await app.click(by.button(cs.welcome_continue));
  await app.waitFor(by.text(cs.welcome_step_2_title));
  await app.click(by.button(cs.welcome_continue));
  await app.click(by.button(cs.welcome_finish));
  await app.waitFor(by.text(cs.home_enter_code));
}

/** Types a support code on the home page and sends it with the Enter key. */
export async function redeem(app, code, texts = cs) {
  await app.type(by.field(texts.home_code_placeholder), code + Keys.enter);
}

/** The admin tool joins live session `id` as Jana and greets; the page shows both. */
export async function adminJoinsAndGreets(app, server, id) {
  await server.admin('join', id, '--name', 'Jana');
  await app.waitFor(by.text('Technik Jana se připojil.'), POLLED_MS);
  await server.admin('say', id, 'Dobrý den, s čím potřebujete pomoct?');
  await app.waitFor(by.text('Dobrý den, s čím potřebujete pomoct?'), POLLED_MS);
}

/** The path of the page shown, with its query. */
export async function location(app) {
  const url = new URL(await app.url());
  return url.pathname + url.search;
}

export function waitForLocation(app, pattern, timeoutMs) {
  return until(`a page at ${pattern}`, async () => pattern.test(await location(app)) && (await location(app)), timeoutMs);
}
