import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import { readFileSync } from 'node:fs';

const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8'));

/** @type {import('@sveltejs/kit').Config} */
export default {
  preprocess: vitePreprocess(),
  kit: {
    // Every path is answered with the host page; the router takes it from there.
    adapter: adapter({ fallback: 'index.html' }),
    // A fixed name keeps the build reproducible; the assets ship inside the program.
    version: { name: version },
    output: { bundleStrategy: 'inline' }
  }
};
