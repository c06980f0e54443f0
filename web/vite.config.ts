import { sveltekit } from '@sveltejs/kit/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [sveltekit(), svelteTesting()],
  server: { port: 1420, strictPort: true },
  // The adapter writes the site inside a bundle hook, which the bundler reports as slow plugins.
  build: { rolldownOptions: { checks: { bundlerTimings: false } } },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts']
  }
});
