// A small W3C WebDriver client over fetch: just the commands these tests use, each with a
// deadline, so a stuck browser fails the test instead of hanging the run.

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const COMMAND_TIMEOUT_MS = 30_000;
const POLL_MS = 100;
const MEDIA_LOADED_AND_RECT = `const box = arguments[0].getBoundingClientRect();
  return [[...document.images].every((image) => image.complete) &&
    [...document.querySelectorAll('video')].every((video) => video.readyState >= 1 || video.error !== null),
    [box.x, box.y, box.width, box.height].join()];`;

export const Keys = { backspace: '\uE003', enter: '\uE007' };

export class WebDriverError extends Error {
  constructor(command, value) {
    super(`${command}: ${value?.error ?? 'error'}: ${value?.message ?? JSON.stringify(value)}`);
    this.code = value?.error;
  }
}

async function request(base, method, path, body, timeoutMs = COMMAND_TIMEOUT_MS) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs)
  });
  const reply = await response.json();
  if (!response.ok) throw new WebDriverError(`${method} ${path}`, reply.value);
  return reply.value;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Calls `probe` until it returns something other than undefined/false/null, or fails after `timeoutMs`. */
export async function until(what, probe, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false && value !== null) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${last ? ` (last error: ${last.message})` : ''}`);
    }
    await sleep(POLL_MS);
  }
}

/** An XPath string literal for any text, quotes included. */
export function xpathText(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((part) => `"${part}"`).join(`, '"', `)})`;
}

/** Selectors by what the user sees: a control's caption, a field's placeholder, any text. */
export const by = {
  button: (caption) => `//button[normalize-space(.)=${xpathText(caption)}]`,
  field: (placeholder) => `//*[(self::input or self::textarea) and @placeholder=${xpathText(placeholder)}]`,
  text: (text) => `//*[normalize-space(text())=${xpathText(text)}]`,
  textContaining: (text) => `//*[contains(normalize-space(text()), ${xpathText(text)})]`
};

/** One WebDriver session: one launch of the browser (here: our program). */
export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async create(base, capabilities, timeoutMs = 60_000) {
    const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } }, timeoutMs);
    return new Session(base, value.sessionId);
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  delete() {
    return this.command('DELETE', '');
  }

  url() {
    return this.command('GET', '/url');
  }

  back() {
    return this.command('POST', '/back', {});
  }

  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  /** Runs `script` with a callback as its last argument; answers what the script passes to it. */
  executeAsync(script, args = []) {
    return this.command('POST', '/execute/async', { script, args });
  }

  screenshot() {
    return this.command('GET', '/screenshot');
  }

  /** Every element that the XPath names and that is displayed. */
  async visible(xpath) {
    const found = await this.command('POST', '/elements', { using: 'xpath', value: xpath });
    const shown = [];
    for (const entry of found) {
      const element = new Element(this, entry[ELEMENT]);
      if (await element.displayed().catch(() => false)) shown.push(element);
    }
    return shown;
  }

  /** The one displayed element that the XPath names, once it is there. */
  waitFor(xpath, timeoutMs = 10_000) {
    return until(xpath, async () => (await this.visible(xpath))[0], timeoutMs);
  }

  /** Waits until nothing that the XPath names is displayed. */
  waitGone(xpath, timeoutMs = 10_000) {
    return until(`${xpath} to disappear`, async () => (await this.visible(xpath)).length === 0, timeoutMs);
  }

  /**
   * Clicks the element as a user would: scrolled into view first (WebKit's driver does not
   * scroll a page's inner scroll areas), once the page has stopped moving (a picture or a
   * video that is still loading can shift it between the driver's aim and its click).
   */
  async click(xpath, timeoutMs) {
    const element = await this.waitFor(xpath, timeoutMs);
    await this.waitStill(element);
    await this.execute('arguments[0].scrollIntoView({ block: "nearest" })', [element]);
    await this.waitStill(element);
    await element.click();
    return element;
  }

  async waitStill(element) {
    let last = '';
    await until('the page to stop moving', async () => {
      const [loaded, rect] = await this.execute(MEDIA_LOADED_AND_RECT, [element]);
      const still = loaded && rect === last;
      last = rect;
      return still;
    });
  }

  async type(xpath, text) {
    const element = await this.waitFor(xpath);
    await element.type(text);
    return element;
  }

  /** The visible text of the page, for assertions and failure reports. */
  async pageText() {
    return this.execute('return document.body ? document.body.innerText : ""');
  }

  alertText() {
    return this.command('GET', '/alert/text');
  }

  acceptAlert() {
    return this.command('POST', '/alert/accept', {});
  }

  dismissAlert() {
    return this.command('POST', '/alert/dismiss', {});
  }

  /** Waits for the page's confirmation dialog and answers it; gives back its text. */
  async answerConfirm(accept, timeoutMs = 10_000) {
    const text = await until('a dialog', () => this.alertText(), timeoutMs);
    await (accept ? this.acceptAlert() : this.dismissAlert());
    return text;
  }
}

export class Element {
  constructor(session, id) {
    this.session = session;
    this.id = id;
  }

  command(method, path, body) {
    return this.session.command(method, `/element/${this.id}${path}`, body);
  }

  displayed() {
    return this.command('GET', '/displayed');
  }

  /** How an element travels as a script argument. */
  toJSON() {
    return { [ELEMENT]: this.id };
  }

  click() {
    return this.command('POST', '/click', {});
  }

  type(text) {
    return this.command('POST', '/value', { text });
  }
}

/** Waits until the WebDriver service at `base` is ready for a new session. */
export function waitReady(base, timeoutMs = 15_000) {
  return until(`WebDriver at ${base}`, async () => (await request(base, 'GET', '/status', undefined, 2_000)).ready, timeoutMs);
}
