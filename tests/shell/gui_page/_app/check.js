// Runs every bridge case in the real web view and reports the outcomes through the bridge.
const settle = (promise) =>
  promise.then((value) => ({ resolved: true, value }), (error) => ({ resolved: false, value: error }));

// A frame may not navigate to a document of another origin: it stays on its blank page.
const otherOriginFrame = () =>
  new Promise((resolve) => {
    const frame = document.createElement('iframe');
    frame.src = 'data:text/html,<p>elsewhere</p>';
    document.body.appendChild(frame);
    setTimeout(() => {
      try {
        resolve({ loaded: frame.contentWindow.location.href !== 'about:blank' });
      } catch {
        resolve({ loaded: true });
      }
    }, 500);
  });

async function run() {
  const shell = window.__shell__;
  const outcome = {};
  outcome.value = await settle(shell.invoke('test_echo', { n: 7, text: 'č' }));
  outcome.commandError = await settle(shell.invoke('test_fail', {}));
  outcome.dispatched = await settle(shell.invoke('auth_me', {}));
  outcome.unknown = await settle(shell.invoke('no_such_command', {}));
  outcome.setTitle = await settle(shell.invoke('core:window|set_title', { title: 'x' }));
  outcome.close = await settle(shell.invoke('core:window|close', {}));
  outcome.title = await settle(shell.invoke('core:window|title', {}));
  outcome.appName = await settle(shell.invoke('core:app|name', {}));
  outcome.readFile = await settle(shell.invoke('plugin:fs|read_file', { path: '/etc/hostname' }));
  const marker = await fetch('/_app/version.json');
  outcome.marker = { type: marker.headers.get('Content-Type'), body: await marker.json() };
  const encoded = await fetch('/_app/version%2Ejson');
  outcome.encoded = encoded.headers.get('Content-Type');
  const route = await fetch('/history');
  outcome.route = { type: route.headers.get('Content-Type'), isHost: (await route.text()).includes('bridge check') };
  history.pushState({}, '', '/catalog/x');
  outcome.pushed = location.pathname;
  outcome.alertReturned = window.alert('Hotovo') === undefined;
  const asked = window.confirm('Ukončit session?');
  outcome.confirmIsPromise = asked instanceof Promise;
  outcome.confirm = await asked;
  outcome.notification = Notification.permission;
  localStorage.setItem('bs.lang', 'en');
  outcome.otherOriginFrame = await otherOriginFrame();
  // Only the bridge script knows this run's key; a message without it reaches no command.
  outcome.withoutKey = await window.webkit.messageHandlers.shell.postMessage(JSON.stringify(['guess', 'auth_me', {}]));
  await shell.invoke('test_report', outcome);
}

run().catch((error) => window.__shell__.invoke('test_report', { failed: String(error) }));
