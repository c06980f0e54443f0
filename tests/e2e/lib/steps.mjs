// What a user does again and again, in the words of the screen.

import { cs } from './texts.mjs';
import { by, Keys, until } from './webdriver.mjs';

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
export async function redeem(app, code) {
  await app.type(by.field(cs.home_code_placeholder), code + Keys.enter);
}

/** The path of the page shown, with its query. */
export async function location(app) {
  const url = new URL(await app.url());
  return url.pathname + url.search;
}

export function waitForLocation(app, pattern, timeoutMs) {
  return until(`a page at ${pattern}`, async () => pattern.test(await location(app)) && (await location(app)), timeoutMs);
}
