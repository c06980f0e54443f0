// Screenshots of every page in both languages, from the real window against the local support
// server. Run through scripts/screenshots.

import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { Run } from './lib/harness.mjs';
import { adminJoinsAndGreets, finishWelcome, POLLED_MS, redeem, waitForLocation } from './lib/steps.mjs';
import { cs, en } from './lib/texts.mjs';
import { by, Keys, sleep, until } from './lib/webdriver.mjs';

const folder = resolve(process.argv[2] ?? 'docs/screenshots');
// Two polls of the live session page, so an admin's action is on screen.
// Lets colour transitions and late layout come to rest before a picture.
const SETTLE_MS = 600;

// An unchanged page must give an unchanged picture, so nothing on it may depend on when it is
// taken: every animation is held at one point (the looping ones at 40 % of a round, where a
// pulse ring shows), the rest run to their end.
const HOLD_ANIMATIONS = `
  for (const animation of document.getAnimations()) {
    const { duration, iterations } = animation.effect.getComputedTiming();
    if (iterations === Infinity) {
      animation.pause();
      animation.currentTime = duration * 0.4;
    } else {
      animation.finish();
    }
  }
`;

// The video stands at its first frame, decoded before the picture is taken.
const SEEK_VIDEO = `
  const [video, done] = arguments;
  video.pause();
  video.addEventListener('seeked', () => done(), { once: true });
  video.currentTime = 0;
`;

// The history shows when each entry last changed. The server's real clock would date them anew
// in every run, so they are pinned to whole minutes from one fixed moment, in the order they
// had; the time zone is fixed below.
const HISTORY_FROM = Date.UTC(2026, 2, 2, 9, 30) / 1000;
const PIN_HISTORY = `
  [, $file, $from] = $argv;
  $db = new PDO("sqlite:$file", null, null, [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
  $db->exec("PRAGMA busy_timeout = 5000");
  $ids = $db->query("SELECT id FROM history ORDER BY updated_at, id")->fetchAll(PDO::FETCH_COLUMN);
  $pin = $db->prepare("UPDATE history SET updated_at = ? WHERE id = ?");
  foreach ($ids as $rank => $id) {
      $pin->execute([(int) $from + 60 * $rank, $id]);
  }
`;

async function pinHistoryTimes(server) {
  await promisify(execFile)('php', ['-r', PIN_HISTORY, '--', join(server.data, 'support.sqlite'), String(HISTORY_FROM)]);
}

// A snapshot waits for the window's next frame, which a page at rest never draws; flipping the
// root's hidden background for a second keeps frames coming without changing what is seen.
const KEEP_DRAWING = `
  const root = document.documentElement;
  let frames = 0;
  const flip = () => {
    root.style.backgroundColor = frames % 2 ? 'rgb(12 12 12)' : 'rgb(12 12 13)';
    if (++frames < 60) requestAnimationFrame(flip);
    else root.style.backgroundColor = '';
  };
  requestAnimationFrame(flip);
`;

// The pointer rests where the last click was; a click on the page title, which has no hover
// look and does nothing, moves it off the controls.
async function parkPointer(app) {
  const [title] = await app.visible('//h1');
  if (title) await title.click();
}

async function shoot(app, name) {
  await parkPointer(app);
  await sleep(SETTLE_MS);
  await app.execute(HOLD_ANIMATIONS);
  await app.execute(KEEP_DRAWING);
  writeFileSync(join(folder, `${name}.png`), Buffer.from(await app.screenshot(), 'base64'));
  console.log(`${name}.png`);
}

/** Types a support code on the home page and sends it with the Enter key. */
async function home(app, texts) {
  await app.click(by.button('←'));
  await app.waitFor(by.text(texts.home_enter_code));
}

/** A guide opened by a code, so the history has an entry with the source "code". */
async function openGuideByCode(app, texts, code) {
  await redeem(app, code, texts);
  await waitForLocation(app, /^\/catalog\/[^?]+\?source=code$/);
  await app.waitFor(by.button(texts.guide_next));
  await app.back();
  await app.waitFor(by.text(texts.home_enter_code));
}

/** A guide from the catalogue, walked to its end, so the history has a completed entry. */
async function finishGuideFromCatalogue(app, texts, title) {
  await app.click(by.button(texts.home_browse_catalog));
  await app.click(by.textContaining(title));
  await app.click(by.button(texts.guide_next));
  await app.click(by.button(texts.guide_finish));
  await app.waitFor(by.text(texts.catalog_title));
  await home(app, texts);
}

async function liveSession(run, app, texts, suffix, code) {
  await redeem(app, code, texts);
  const id = (await waitForLocation(app, /^\/session\/\d+$/)).split('/').pop();
  await app.waitFor(by.text('Čeká se, až se admin připojí…'));
  await shoot(app, `session-waiting-${suffix}`);

  await adminJoinsAndGreets(app, run.server, id);
  await app.type(by.field('Napiš zprávu…'), 'Nejde mi zvuk z reproduktorů.' + Keys.enter);
  await app.waitFor(by.text('Nejde mi zvuk z reproduktorů.'));
  await run.server.admin('push', id, 'nejde-zvuk');
  await app.click(by.button('▶ Spustit návod: Nejde zvuk'), POLLED_MS);
  await app.waitFor(by.button(texts.guide_next));
  await app.back();
  // Made anew, the page reports the diagnostics again: the picture waits for that second note.
  const notes = () => app.visible(by.text('Technik obdržel diagnostiku počítače.'));
  await until('the second diagnostics note', async () => (await notes()).length === 2, POLLED_MS);
  await shoot(app, `session-chat-${suffix}`);

  await run.server.admin('end', id);
  await app.waitFor(by.text('Tato session byla ukončena.'), POLLED_MS);
  await shoot(app, `session-ended-${suffix}`);
  await home(app, texts);
}

/** The catalogue whole, filtered and empty; then one guide through its detail, question, media and end. */
async function catalogueAndGuide(app, texts, suffix) {
  await app.click(by.button(texts.home_browse_catalog));
  await app.waitFor(by.text('Nejde Wi-Fi'));
  await shoot(app, `catalog-${suffix}`);

  await app.click(by.button('Internet a Wi-Fi'));
  const search = await app.type(by.field(texts.catalog_search_placeholder), 'router');
  await app.waitGone(by.text('Připojení k nové Wi-Fi síti'));
  await shoot(app, `catalog-filtered-${suffix}`);
  await search.type(Keys.backspace.repeat('router'.length) + 'tiskárna');
  await app.waitFor(by.text(texts.catalog_empty));
  await shoot(app, `catalog-empty-${suffix}`);
  await search.type(Keys.backspace.repeat('tiskárna'.length));
  await app.click(by.button(texts.catalog_all_categories));

  await app.click(by.text('Nejde Wi-Fi'));
  await app.click(by.button(texts.guide_show_more));
  await shoot(app, `guide-step-${suffix}`);
  await app.click(by.button(texts.guide_next));
  await app.waitFor(by.text('Svítí na routeru kontrolka internetu?'));
  await shoot(app, `guide-question-${suffix}`);
  await app.click(by.button('Ne, nesvítí nebo bliká červeně'));
  await app.waitFor(by.text('Restartuj router'));
  await until('the video frame', () => app.execute("return document.querySelector('video').readyState >= 2"));
  await app.executeAsync(SEEK_VIDEO, [await app.waitFor('//video')]);
  await shoot(app, `guide-media-${suffix}`);
  await app.click(by.button(texts.guide_next));
  await app.click(by.button(texts.guide_next));
  await app.waitFor(by.button(texts.guide_finish));
  await shoot(app, `guide-done-${suffix}`);
  await app.click(by.button(texts.guide_finish));
  await app.waitFor(by.text(texts.catalog_title));
  await home(app, texts);
}

async function pages(run, app, texts, suffix) {
  await shoot(app, `home-${suffix}`);
  await app.click(by.button(texts.home_settings));
  await app.waitFor(by.text(texts.settings_language));
  await shoot(app, `settings-${suffix}`);
  await home(app, texts);
  await liveSession(run, app, texts, suffix, suffix === 'cs' ? 'ZIVA01' : 'ZIVA02');
  await pinHistoryTimes(run.server);
  await app.click(by.button(texts.home_history));
  await app.waitFor(by.textContaining('kód ·'), 20_000);
  await shoot(app, `history-${suffix}`);
  await home(app, texts);
}

mkdirSync(folder, { recursive: true });
// The window formats the history's times in its own zone; the program inherits this one.
process.env.TZ = 'UTC';
const run = await Run.open('screenshots', { server: true });
let passed = false;
try {
  const app = await run.launch();
  await app.waitFor(by.text(cs.welcome_title), 20_000);
  await shoot(app, 'welcome-cs');
  await app.click(by.button('EN'));
  await app.waitFor(by.text(en.welcome_title));
  await shoot(app, 'welcome-en');
  await app.click(by.button('CS'));
  await finishWelcome(app);

  // Before the code opens the same guide, so the history shows that guide's source as the code.
  await catalogueAndGuide(app, cs, 'cs');
  await openGuideByCode(app, cs, 'WIFI01');
  await finishGuideFromCatalogue(app, cs, 'Silné heslo');
  await pages(run, app, cs, 'cs');

  await app.click(by.button(cs.home_settings));
  await app.click(by.button('English'));
  await app.waitFor(by.text(en.settings_language));
  await home(app, en);
  await pages(run, app, en, 'en');
  await catalogueAndGuide(app, en, 'en');
  passed = true;
} catch (error) {
  console.error(error);
  await run.keepEvidence(new Error('screenshots failed')).catch(() => {});
  process.exitCode = 1;
} finally {
  await run.close(passed);
}
