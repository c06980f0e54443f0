// Figures of the real window against the local support server: start-up to the first
// contentful paint of the home page, next to the bare WebKitGTK window of bench/startup, both
// timed from their process start; and what an open live session page costs per minute (CPU
// time of the program and its web processes from /proc, requests at the server), beside the
// home page as the reference. Started by bench/window/run, which builds both programs and
// provides the display.

import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { basename, join } from 'node:path';
import { config, Run } from '../../tests/e2e/lib/harness.mjs';
import { finishWelcome, redeem, waitForLocation } from '../../tests/e2e/lib/steps.mjs';
import { cs } from '../../tests/e2e/lib/texts.mjs';
import { by, Session, sleep, until } from '../../tests/e2e/lib/webdriver.mjs';

const SECONDS = Number(process.env.BENCH_SECONDS ?? 60);
const STARTS = Number(process.env.BENCH_STARTS ?? 9);
const BARE = process.env.BENCH_BARE_WINDOW;
const SETTLE_MS = 3_000;
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const STAMP_START = new URL('./stamp-start', import.meta.url).pathname;

// Waits in the page for the home page's code label and for the first contentful paint;
// answers the paint and the navigation start, in epoch milliseconds.
const HOME_PAINTED = `
  const [xpath, done] = arguments;
  const shown = () => document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
  const painted = () => new PerformanceObserver((list, observer) => {
    const [entry] = list.getEntriesByName('first-contentful-paint');
    if (!entry) return;
    observer.disconnect();
    done([performance.timeOrigin + entry.startTime, performance.timeOrigin]);
  }).observe({ type: 'paint', buffered: true });
  if (shown()) return painted();
  const watch = new MutationObserver(() => { if (shown()) { watch.disconnect(); painted(); } });
  watch.observe(document, { childList: true, subtree: true, characterData: true });`;

/** "median (min-max)". */
function spread(values, digits = 0) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  return `${median.toFixed(digits)} (${sorted[0].toFixed(digits)}-${sorted.at(-1).toFixed(digits)})`;
}

/** Name, parent and CPU ticks of a process, or null once it has ended. */
function processInfo(pid) {
  try {
    const stat = readFileSync(join('/proc', pid, 'stat'), 'utf8');
    // The kernel's own name is cut at 15 characters; the command line has it whole.
    const command = readFileSync(join('/proc', pid, 'cmdline'), 'utf8').split('\0')[0];
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return {
      name: basename(command),
      ppid: Number(fields[1]),
      ticks: Number(fields[11]) + Number(fields[12]),
      startedTicks: Number(fields[19])
    };
  } catch {
    return null;
  }
}

/** CPU ticks of every process below `root` (not `root` itself), by pid. */
function descendants(root) {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    const info = /^\d+$/.test(name) ? processInfo(name) : null;
    if (info) all.set(Number(name), info);
  }
  const below = new Map();
  const visit = (parent) => {
    for (const [pid, info] of all) {
      if (info.ppid === parent && !below.has(pid)) {
        below.set(pid, info);
        visit(pid);
      }
    }
  };
  visit(root);
  return below;
}

function requestLines(run) {
  return readFileSync(join(run.server.data, 'server.log'), 'utf8')
    .split('\n')
    .filter((line) => /\]: (GET|POST) /.test(line));
}

/** CPU seconds by process name and requests by endpoint, per minute, while the page stays open. */
async function cost(run, seconds) {
  await sleep(SETTLE_MS);
  const before = descendants(run.driver.pid);
  const requestsBefore = requestLines(run).length;
  const started = performance.now();
  await sleep(seconds * 1_000);
  const after = descendants(run.driver.pid);
  const minutes = (performance.now() - started) / 60_000;
  const cpu = {};
  for (const [pid, { name, ticks }] of after) {
    const spent = ticks - (before.get(pid)?.ticks ?? 0);
    cpu[name] = (cpu[name] ?? 0) + spent / TICKS / minutes;
  }
  const endpoints = {};
  for (const line of requestLines(run).slice(requestsBefore)) {
    const path = line.replace(/.*\]: (GET|POST) ([^?\s]*).*/, '$2');
    endpoints[path] = (endpoints[path] ?? 0) + 1 / minutes;
  }
  return { cpu, endpoints };
}

// Every start goes through stamp-start, which notes when it hands over to the program.
const stamps = join(config.artifacts, 'start-stamps');
process.env.BENCH_START_STAMPS = stamps;

function lastStamp() {
  return Number(readFileSync(stamps, 'utf8').trim().split('\n').at(-1)) / 1_000;
}

/** One start of the program, to the home page's first contentful paint, in ms after its start. */
async function launcherStart(run) {
  await run.quit();
  run.app = await Session.create(run.driverBase, {
    'webkitgtk:browserOptions': { binary: STAMP_START, args: [config.app] }
  });
  const [painted, navigation] = await run.app.executeAsync(HOME_PAINTED, [by.text(cs.home_enter_code)]);
  const started = lastStamp();
  return { navigation: navigation - started, paint: painted - started };
}

/** One start of the bare window, in a home folder of its own, read from its stamps. */
async function bareStart(home) {
  const child = spawn(STAMP_START, [BARE], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') },
    detached: true,
    stdio: ['ignore', 'pipe', 'ignore']
  });
  let text = '';
  child.stdout.on('data', (chunk) => (text += chunk));
  const exited = new Promise((done) => child.once('exit', done));
  try {
    await until('the bare window to paint', async () => /^page /m.test(text), 30_000);
  } finally {
    process.kill(-child.pid, 'SIGTERM');
    await exited;
  }
  const at = Object.fromEntries(text.trim().split('\n').map((line) => line.split(' ')));
  const started = lastStamp();
  return { navigation: at['navigation-start'] - started, paint: at['first-contentful-paint'] - started };
}

async function startups(run) {
  const home = join(run.folder, 'bare-home');
  mkdirSync(home);
  writeFileSync(stamps, '');
  await bareStart(home);
  const launcher = [];
  const bare = [];
  for (let i = 0; i < STARTS; i++) {
    launcher.push(await launcherStart(run));
    bare.push(await bareStart(home));
  }
  return { launcher, bare };
}

function printStartups({ launcher, bare }) {
  const of = (starts, key) => starts.map((start) => start[key]);
  const paired = (key, combine) => launcher.map((start, i) => combine(start[key], bare[i][key]));
  console.log(`start-up from the process start, ${STARTS} starts each in turn after a warm-up; ms, median (min-max)`);
  console.log(`  navigation start:       program ${spread(of(launcher, 'navigation'))}, bare window ${spread(of(bare, 'navigation'))}`);
  console.log(`  first contentful paint: program ${spread(of(launcher, 'paint'))}, bare window ${spread(of(bare, 'paint'))}`);
  console.log(`  program against the bare window, paired: paint x ${spread(paired('paint', (a, b) => a / b), 2)}, ` +
              `navigation start + ${spread(paired('navigation', (a, b) => a - b))} ms`);
  console.log(`  (the program: the automation variant, held session, home page, local server; load ${loadavg().map((v) => v.toFixed(2)).join(' ')})`);
}

async function openLiveSession(run) {
  await redeem(run.app, 'ZIVA01');
  const id = (await waitForLocation(run.app, /^\/session\/\d+$/)).split('/').pop();
  await run.server.admin('join', id, '--name', 'Jana');
  await run.app.waitFor(by.text('Technik Jana se připojil.'));
}

const sum = (values) => Object.values(values).reduce((a, b) => a + b, 0);
const fixed = (value, digits = 2) => value.toFixed(digits);

function printCost(label, { cpu, endpoints }) {
  const byProcess = Object.entries(cpu)
    .sort(([a], [b]) => a.localeCompare(b))
    .map(([name, value]) => `${name} ${fixed(value)}`)
    .join(', ');
  const byEndpoint = Object.entries(endpoints)
    .map(([path, value]) => `${path} ${fixed(value, 1)}`)
    .join(', ');
  console.log(`  ${label}: CPU ${fixed(sum(cpu))} s/min (${byProcess})`);
  console.log(`  ${' '.repeat(label.length)}  requests ${fixed(sum(endpoints), 1)}/min${byEndpoint ? ` (${byEndpoint})` : ''}`);
}

const run = await Run.open('bench-window', { server: true });
try {
  // The first start (device registration, the welcome slides) is the program's warm-up.
  await finishWelcome(await run.launch());
  printStartups(await startups(run));

  console.log(`an open page for ${SECONDS} s, per minute (CPU seconds of the program and its web processes):`);
  printCost('home page (reference, no polling)', await cost(run, SECONDS));
  await openLiveSession(run);
  printCost('live session page (admin joined)', await cost(run, SECONDS));
  await run.close(true);
} catch (error) {
  await run.keepEvidence(error);
  await run.close();
  throw error;
}
