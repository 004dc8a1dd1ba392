// The game's page in a real browser: Debian's headless Chromium (WebGL 2 on SwiftShader), driven by
// playwright-core, the page served from build-web/web by a server of this script's own on loopback.
//   node browser_test.mjs WEB_DIR NATIVE_BUILD_DIR WORK_DIR
// Checks, each a named case: the page loads with no console error; the lobby and a run frame are
// drawn (screenshots held to the window smoke test's checks); on a phone (390x844, pixel ratio 3,
// touch) taps start a run and every swipe changes lane once, a second finger changes nothing; on a
// desktop a mouse drag, ←/→ and a game controller change lane once each; a cleared stage survives a reload, and the
// Save.fun read out of the page decodes natively to the record the game reported; hiding the page
// pauses a run; a second tab does not start over the first one's save; with the server stopped after a first visit, a reload still plays (service worker).
// The game's trace (?trace) comes as JSON lines on the console. Every wait is bounded.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [webDir, nativeDir, workDir] = process.argv.slice(2);
if (!webDir || !nativeDir || !workDir) {
  console.error('usage: node browser_test.mjs WEB_DIR NATIVE_BUILD_DIR WORK_DIR');
  process.exit(2);
}
fs.mkdirSync(workDir, { recursive: true });
const lanesmash = path.join(nativeDir, 'lanesmash');
const smokeCheck = path.join(nativeDir, 'tests', 'platform', 'platform_window_smoke_check');

// A static server for the page's files; stop() cuts the network for the offline case.
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
};
function serve() {
  const root = path.resolve(webDir);
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(done); }),
  })));
}

const results = [];
function check(ok, what) {
  if (!ok) throw new Error(what);
}
// LANESMASH_BROWSER_ONLY=phone runs only the cases whose name starts so (a quicker loop by hand).
const only = process.env.LANESMASH_BROWSER_ONLY || '';
async function run(name, body) {
  if (!name.startsWith(only)) return;
  const started = Date.now();
  try {
    await body();
    results.push([name, true]);
    console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push([name, false]);
    console.log(`FAIL: ${name}: ${e.message}`);
  }
}

async function until(condition, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// One tab of the game: its trace, its console errors, helpers for what the tests wait for.
async function openGame(context, url) {
  const page = await context.newPage();
  const game = { page, events: [], errors: [] };
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{"frame"')) game.events.push(JSON.parse(text));
    else if (m.type() === 'error') game.errors.push(text);
  });
  page.on('pageerror', (e) => game.errors.push(e.message));
  game.load = async (address = url) => {
    game.events.length = 0;
    await page.goto(address);
    await page.waitForFunction(() => window.Module && Module.lanesmashFirstFrameMs > 0, null, { timeout: 30000 });
  };
  game.moves = () => game.events.filter((e) => e.ev === 'move').map((e) => e.state);
  game.clicked = (handler) => game.events.some((e) => e.ev === 'click' && e.handler === handler);
  game.state = (s) => game.events.some((e) => e.ev === 'state' && e.state === s);
  await game.load();
  return game;
}

// A strong character on stage 1 with the tutorial done: no knock-backs get in the way, and the
// run's start screen has its START button.
function strongSave() {
  const file = path.join(workDir, 'strong.fun');
  execFileSync(lanesmash, ['save', 'write', file, 'level=200', 'gold=0', 'stageLevel=1', 'stageLimitLevel=1',
    'clearStage=0', 'highestScore=0', 'maxCombo=0', 'isTutorial=false']);
  return [...fs.readFileSync(file)];
}
async function placeSave(game, bytes) {
  await game.page.evaluate(async (b) => {
    FS.mkdirTree('/persist/data');
    FS.writeFile('/persist/data/Save.fun', new Uint8Array(b));
    const syncs = Module.lanesmashSyncs;
    Module.lanesmashPersist(true);
    while (Module.lanesmashSyncs === syncs) await new Promise((r) => setTimeout(r, 20));
  }, bytes);
  await game.load();
}
async function readSave(game) {
  return Buffer.from(await game.page.evaluate(() => Array.from(FS.readFile('/persist/data/Save.fun'))));
}

// The screenshot as the window smoke test checks its own (colours of the moment, the phone's layout),
// taken again for a few seconds while a scene's fade-in may still wash it out.
async function screenshot(game, kind, name) {
  const file = path.join(workDir, `${name}.png`);
  const size = game.page.viewportSize();
  const scale = await game.page.evaluate(() => window.devicePixelRatio);
  const args = [file, kind, `${Math.round(size.width * scale)}x${Math.round(size.height * scale)}`];
  let why = '';
  const end = Date.now() + 4000;
  do {
    await game.page.screenshot({ path: file });
    try {
      execFileSync(smokeCheck, args, { stdio: 'pipe' });
      return;
    } catch (e) {
      why = (e.stderr || e.message).toString().trim();
    }
    await new Promise((r) => setTimeout(r, 250));
  } while (Date.now() < end);
  throw new Error(`${name}.png is no ${kind} frame: ${why}`);
}

// Presses until the game's trace shows the click: the first frames of a scene may still be loading.
async function press(game, handler, how) {
  await until(async () => {
    if (game.clicked(handler)) return true;
    await how();
    const end = Date.now() + 1500;
    while (Date.now() < end && !game.clicked(handler)) await new Promise((r) => setTimeout(r, 50));
    return game.clicked(handler);
  }, 30, `${handler} pressed`);
}

async function startRun(game, how) {
  for (const [handler, action] of how) await press(game, handler, action);
  await until(() => game.moves().at(-1) === 'Run', 15, 'the run started');
}

// One gesture: how many lane changes it made (the character must be running again first, and the
// lane change over after it, so a second change from the same gesture would show).
async function laneChanges(game, gesture) {
  await until(() => game.moves().at(-1) === 'Run', 15, 'the character ran again');
  const before = game.moves().filter((m) => m === 'SideRun').length;
  await gesture();
  const count = () => game.moves().filter((m) => m === 'SideRun').length;
  await until(() => count() > before, 3, 'a lane change').catch(() => {});
  await until(() => game.moves().at(-1) !== 'SideRun', 3, 'the lane change over').catch(() => {});
  return count() - before;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
});
const server = await serve();
const address = `${server.url}?trace&seed=9`;

// A finger's path through the browser's own touch events, at a finger's pace.
async function swipe(cdp, id, x, y, dx, steps = 5) {
  const point = (px) => [{ x: px, y, id }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(x) });
  for (let i = 1; i <= steps; ++i) {
    await new Promise((r) => setTimeout(r, 30));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(x + (dx * i) / steps) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

let desktop;
await run('desktop: the page loads with no console error and draws the lobby', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 600 } });
  desktop = await openGame(context, address);
  await desktop.page.waitForTimeout(300);
  await screenshot(desktop, 'lobby', 'desktop-lobby');
  check(desktop.errors.length === 0, `console errors: ${desktop.errors.join(' | ')}`);
});

await run('desktop: Enter starts a run, a run frame is drawn, each mouse drag and ←/→ changes lane once', async () => {
  await placeSave(desktop, strongSave());
  const enter = () => desktop.page.keyboard.press('Enter');
  await startRun(desktop, [['LobbyUI.GameStart', enter], ['SelectStageUI.StartStage', enter],
    ['InGameUImanager.StartButton', enter]]);
  await screenshot(desktop, 'run', 'desktop-run');
  const { mouse, keyboard } = desktop.page;
  const counts = [];
  for (const direction of [1, -1, 1, -1]) {
    counts.push(await laneChanges(desktop, async () => {
      await mouse.move(480, 380);
      await mouse.down();
      for (let i = 1; i <= 5; ++i) {
        await new Promise((r) => setTimeout(r, 30));
        await mouse.move(480 + direction * 14 * i, 382);
      }
      await mouse.up();
    }));
  }
  for (const key of ['ArrowRight', 'ArrowLeft', 'ArrowRight', 'ArrowLeft'])
    counts.push(await laneChanges(desktop, () => keyboard.press(key)));
  check(counts.every((c) => c === 1), `lane changes per drag and per key: ${counts}`);
});

await run('desktop: a game controller\'s d-pad and stick change lane once a press', async () => {
  // A standard-mapping pad through the Gamepad API, made up by the test.
  await desktop.page.evaluate(() => {
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    navigator.getGamepads = () => [window.testPad];
  });
  const pad = (change) => desktop.page.evaluate(change);
  const hold = (ms = 150) => new Promise((r) => setTimeout(r, ms));
  const counts = [
    await laneChanges(desktop, async () => {
      await pad(() => { testPad.buttons[15] = { pressed: true, value: 1 }; });
      await hold();
      await pad(() => { testPad.buttons[15] = { pressed: false, value: 0 }; });
    }),
    // Held for longer than a lane change takes, eased back (still outside the dead zone), then let
    // go: one push.
    await laneChanges(desktop, async () => {
      await pad(() => { testPad.axes[0] = -0.9; });
      await hold(1000);
      await pad(() => { testPad.axes[0] = -0.4; });
      await hold();
      await pad(() => { testPad.axes[0] = 0; });
    }),
  ];
  check(counts[0] === 1 && counts[1] === 1, `lane changes per d-pad press and per stick push: ${counts}`);
});

await run('desktop: a cleared stage survives a reload; its Save.fun decodes natively to the cleared record', async () => {
  const clear = await until(() => desktop.events.find((e) => e.ev === 'clear'), 90, 'the stage cleared');
  await until(() => desktop.page.evaluate(() => Module.lanesmashSyncs > 0), 10, 'the save written back');
  const before = await readSave(desktop);
  await desktop.load();
  const after = await readSave(desktop);
  check(before.equals(after), 'the save after the reload is not the one written before it');
  const file = path.join(workDir, 'cleared.fun');
  fs.writeFileSync(file, after);
  const record = JSON.parse(execFileSync(lanesmash, ['save', 'show', file]).toString());
  const want = { gold: clear.gold, stageLevel: clear.stageLv, stageLimitLevel: clear.limit, clearStage: clear.clearStage };
  for (const [key, value] of Object.entries(want))
    check(record[key] === value, `the save's ${key} is ${record[key]}, the clear said ${value} (${JSON.stringify(record)})`);
  check(desktop.errors.length === 0, `console errors: ${desktop.errors.join(' | ')}`);
});

await run('desktop: hiding the page pauses the run', async () => {
  await placeSave(desktop, strongSave());
  const enter = () => desktop.page.keyboard.press('Enter');
  await startRun(desktop, [['LobbyUI.GameStart', enter], ['SelectStageUI.StartStage', enter],
    ['InGameUImanager.StartButton', enter]]);
  check(!desktop.state('Pause'), 'paused before the page was hidden');
  await desktop.page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until(() => desktop.state('Pause'), 5, 'the run paused');
  check(await desktop.page.evaluate(() => Module.lanesmashAudio.state() !== 'running'), 'the sound still plays');
});

await run('desktop: a second tab of the game does not start over the first one\'s save', async () => {
  const second = await desktop.page.context().newPage();
  await second.goto(address);
  await until(() => second.evaluate(() => window.Module && Module.lanesmashBlocked === true), 10, 'the second tab held back');
  check(await second.evaluate(() => !Module.lanesmashFirstFrameMs), 'the second tab started the game');
  await second.close();
});

let phone;
await run('phone: taps start a run; every swipe changes lane once; a second finger is ignored', async () => {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  phone = await openGame(context, address);
  await placeSave(phone, strongSave());
  await screenshot(phone, 'lobby', 'phone-lobby');
  const tap = (x, y) => () => phone.page.touchscreen.tap(x, y);
  await startRun(phone, [['LobbyUI.GameStart', tap(195, 530)], ['SelectStageUI.StartStage', tap(305, 714)],
    ['InGameUImanager.StartButton', tap(195, 371)]]);
  await screenshot(phone, 'run', 'phone-run');
  const cdp = await context.newCDPSession(phone.page);
  const counts = [];
  for (const direction of [1, -1, 1, -1]) counts.push(await laneChanges(phone, () => swipe(cdp, 1, 195, 600, direction * 70)));
  check(counts.every((c) => c === 1), `lane changes per swipe: ${counts}`);
  // A finger that rests on the screen while a second one swipes and lifts: the second is not the
  // swipe (the resting finger lifts later, where it went down: a tap).
  const resting = { x: 100, y: 700, id: 1 };
  const second = await laneChanges(phone, async () => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [resting] });
    const point = (px) => [resting, { x: px, y: 600, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(250) });
    for (let i = 1; i <= 5; ++i) {
      await new Promise((r) => setTimeout(r, 30));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(250 + 14 * i) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point(320)[1]] });
    await new Promise((r) => setTimeout(r, 300));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [resting] });
  });
  check(second === 0, `a second finger's swipe changed lane ${second} times`);
  check(phone.errors.length === 0, `console errors: ${phone.errors.join(' | ')}`);
});

await run('offline: with the server gone after a first visit, a reload still plays', async () => {
  const context = await browser.newContext({ viewport: { width: 480, height: 640 } });
  const game = await openGame(context, address);
  await until(() => game.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && navigator.serviceWorker.controller);
  }).catch(() => false), 20, 'the service worker controls the page');
  await until(() => game.page.evaluate(() => window.lanesmashOffline === 'ready').catch(() => false), 20,
    'the offline copy is complete');
  await server.stop();
  await game.load();
  const enter = () => game.page.keyboard.press('Enter');
  await screenshot(game, 'lobby', 'offline-lobby');
  await press(game, 'LobbyUI.GameStart', enter);
  check(game.errors.length === 0, `console errors: ${game.errors.join(' | ')}`);
});

await browser.close();
await server.stop().catch(() => {});
const failed = results.filter(([, ok]) => !ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
