// Figures of the real window against the local support server: start-up to the painted home
// page, and what an open live session page costs per minute (CPU time of the program and its
// web processes from /proc, requests at the server), beside the home page as the reference.
// Started by bench/window/run, which builds the program and provides the display.

import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { config, Run } from '../../tests/e2e/lib/harness.mjs';
import { finishWelcome, redeem, waitForLocation } from '../../tests/e2e/lib/steps.mjs';
import { cs } from '../../tests/e2e/lib/texts.mjs';
import { by, sleep } from '../../tests/e2e/lib/webdriver.mjs';

const SECONDS = Number(process.env.BENCH_SECONDS ?? 60);
const STARTS = Number(process.env.BENCH_STARTS ?? 5);
const SETTLE_MS = 3_000;
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// Waits in the page for the home page's code label, then for the frame after the one that
// first showed it; answers that moment and the page's own start, both in epoch milliseconds.
const HOME_PAINTED = `
  const [xpath, done] = arguments;
  const shown = () => document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
  const painted = () => requestAnimationFrame(() => requestAnimationFrame(() => done([Date.now(), performance.timeOrigin])));
  if (shown()) return painted();
  const watch = new MutationObserver(() => { if (shown()) { watch.disconnect(); painted(); } });
  watch.observe(document, { childList: true, subtree: true, characterData: true });`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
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

/** When the program's own process started, in epoch milliseconds (10 ms steps). */
function programStarted(run) {
  const program = [...descendants(run.driver.pid).values()].find((p) => p.name === basename(config.app));
  const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return Date.now() - (uptime - program.startedTicks / TICKS) * 1_000;
}

async function startups(run) {
  const figures = [];
  for (let i = 0; i < STARTS; i++) {
    await run.quit();
    const launched = Date.now();
    const app = await run.launch();
    const [painted, pageStart] = await app.executeAsync(HOME_PAINTED, [by.text(cs.home_enter_code)]);
    figures.push({ total: painted - launched, process: programStarted(run) - launched, page: pageStart - launched });
  }
  return figures;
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
  await finishWelcome(await run.launch());
  const starts = await startups(run);
  const totals = starts.map((s) => s.total);
  console.log(`start-up to the painted home page (held session, local server), ${STARTS} starts:`);
  const at = (key) => Math.round(median(starts.map((s) => s[key])));
  console.log(`  median ${median(totals)} ms (min ${Math.min(...totals)}, max ${Math.max(...totals)}) from the launch request;`);
  console.log(`  medians: the program's process started at ${at('process')} ms (±10), its page began loading at ${at('page')} ms`);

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
