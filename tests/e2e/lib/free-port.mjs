// A loopback port that is free now. Run as a program, it prints one (scripts/test-e2e
// compiles it into the program as the support server's port).

import { createServer } from 'node:net';
import { argv } from 'node:process';
import { fileURLToPath } from 'node:url';

export function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

if (argv[1] === fileURLToPath(import.meta.url)) console.log(await freePort());
