// One test run: a fresh home folder (so fresh per-user data and web storage), a fresh support
// server on the port the program was built for, and a WebKitWebDriver that starts the program.
// Everything started here is stopped here, also when the test fails.

import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, openSync, closeSync, rmSync, writeFileSync, copyFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { freePort } from './free-port.mjs';
import { SupportServer } from './server.mjs';
import { Session, sleep, waitReady } from './webdriver.mjs';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; start the suite with scripts/test-e2e`);
  return value;
}

export const config = {
  /** The automation variant of the program. */
  app: resolve(required('BV_E2E_APP')),
  /** The support server's port that the program was built against. */
  port: Number(required('BV_E2E_PORT')),
  /** Where a failing test leaves its screenshot, page text and logs. */
  artifacts: resolve(process.env.BV_E2E_ARTIFACTS ?? join(tmpdir(), 'bv-e2e-artifacts'))
};

const SCENARIO_TIMEOUT_MS = 150_000;

/** Ends a process group that this run started: politely first. */
async function endGroup(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((done) => child.once('exit', done));
  const signal = (name) => {
    try {
      process.kill(-child.pid, name);
    } catch {
      // already gone
    }
  };
  signal('SIGTERM');
  if (await Promise.race([exited.then(() => true), sleep(3_000).then(() => false)])) return;
  signal('SIGKILL');
  await Promise.race([exited, sleep(3_000)]);
}

export class Run {
  constructor(name, folder) {
    this.name = name;
    this.folder = folder;
    this.evidence = join(config.artifacts, name.replace(/[^a-z0-9]+/gi, '-').toLowerCase());
    this.home = join(folder, 'home');
    this.server = new SupportServer(config.port, join(folder, 'server'));
    this.app = null;
  }

  static async open(name, { server }) {
    const run = new Run(name, mkdtempSync(join(tmpdir(), 'bv-e2e-')));
    rmSync(run.evidence, { recursive: true, force: true });
    mkdirSync(run.evidence, { recursive: true });
    mkdirSync(run.home);
    try {
      if (server) await run.server.start();
      await run.startDriver();
    } catch (error) {
      await run.close();
      throw error;
    }
    return run;
  }

  /** The program reads its per-user folders from these; the web view keeps its storage below them. */
  environment() {
    return {
      ...process.env,
      HOME: this.home,
      XDG_DATA_HOME: join(this.home, '.local/share'),
      XDG_CONFIG_HOME: join(this.home, '.config'),
      XDG_CACHE_HOME: join(this.home, '.cache')
    };
  }

  async startDriver() {
    const port = await freePort();
    const log = openSync(join(this.evidence, 'driver-and-app.log'), 'a');
    // Its own process group, so that the program it starts ends with it.
    this.driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: this.environment(),
      detached: true,
      stdio: ['ignore', log, log]
    });
    closeSync(log);
    this.driverBase = `http://127.0.0.1:${port}`;
    await waitReady(this.driverBase);
  }

  /** Starts the program; its window is the session's one browsing context. */
  async launch() {
    this.app = await Session.create(this.driverBase, {
      'webkitgtk:browserOptions': { binary: config.app, args: [] }
    });
    return this.app;
  }

  /** Closes the program and starts it again on the same folders. */
  async restart() {
    await this.quit();
    return this.launch();
  }

  async quit() {
    const app = this.app;
    this.app = null;
    if (app) await app.delete();
  }

  async keepEvidence(error) {
    const notes = [`evidence: ${this.evidence}`];
    if (this.app) {
      try {
        writeFileSync(join(this.evidence, 'screen.png'), Buffer.from(await this.app.screenshot(), 'base64'));
        const [url, text] = [await this.app.url(), await this.app.pageText()];
        writeFileSync(join(this.evidence, 'page.txt'), `${url}\n\n${text}\n`);
        notes.push(`page ${url}:\n${text.slice(0, 1_500)}`);
      } catch (reason) {
        notes.push(`no screenshot: ${reason.message}`);
      }
    }
    const serverLog = join(this.server.data, 'server.log');
    if (existsSync(serverLog)) copyFileSync(serverLog, join(this.evidence, 'server.log'));
    error.message += `\n${notes.join('\n')}`;
  }

  async close(passed = false) {
    await this.quit().catch(() => {});
    if (this.driver) await endGroup(this.driver);
    await this.server.stop().catch(() => {});
    rmSync(this.folder, { recursive: true, force: true });
    if (passed) rmSync(this.evidence, { recursive: true, force: true });
  }
}

/**
 * One end-to-end test. `body` gets the run with its server started (unless `server` is false)
 * and the program not yet launched.
 */
export function scenario(name, body, { server = true, skip = false } = {}) {
  test(name, { skip, timeout: SCENARIO_TIMEOUT_MS }, async () => {
    const run = await Run.open(name, { server });
    let passed = false;
    try {
      await body(run);
      passed = true;
    } catch (error) {
      await run.keepEvidence(error);
      throw error;
    } finally {
      await run.close(passed);
    }
  });
}
