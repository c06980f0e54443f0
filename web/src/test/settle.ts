import { tick } from 'svelte';

/** Lets every answer already given arrive and the page redraw, for checks that nothing happened. */
export async function settle(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 0));
  await tick();
}
