// A single-page app inside the desktop window: nothing renders on a server or at build time.
export const ssr = false;
export const prerender = false;
