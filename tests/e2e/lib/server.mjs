// The local support server of dev/support-server, driven through its own scripts.

import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const folder = fileURLToPath(new URL('../../../dev/support-server/', import.meta.url));
const TOOL_TIMEOUT_MS = 20_000;

export class SupportServer {
  /** `port` must be the one the program under test was built for; `data` a folder of this run. */
  constructor(port, data) {
    this.port = port;
    this.data = data;
    this.running = false;
  }

  async start() {
    await run(`${folder}server`, ['start', '--port', String(this.port), '--data', this.data], { timeout: TOOL_TIMEOUT_MS });
    this.running = true;
  }

  async stop() {
    if (!this.running) return;
    this.running = false;
    await run(`${folder}server`, ['stop', '--data', this.data], { timeout: TOOL_TIMEOUT_MS });
  }

  /** One command of the admin tool; its JSON answer. */
  async admin(...args) {
    const { stdout } = await run(`${folder}admin`, ['--data', this.data, ...args], { timeout: TOOL_TIMEOUT_MS });
    return JSON.parse(stdout);
  }
}
