// The web build's figures for docs/web.md, measured (not a test: nothing here passes or fails):
//   node figures.mjs WEB_DIR NATIVE_BUILD_DIR
// - what the page loads, each file and the sum, gzip-compressed as a server would send it;
// - navigation to the first lobby frame in headless Chromium from a local server, with an empty
//   cache (median of 5 loads);
// - frame time on SwiftShader with a wait for the GPU each frame (?frame-stats), in the lobby and in
//   a run, against an empty clear of the same canvas, at 960x600 and on a 390x844 phone at ratio 3.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const [webDir, nativeDir] = process.argv.slice(2);
const root = path.resolve(webDir);
let total = 0, totalGz = 0;
for (const name of fs.readdirSync(root).sort()) {
  const data = fs.readFileSync(path.join(root, name));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  total += data.length;
  totalGz += gz;
  console.log(`${name.padEnd(22)} ${String(data.length).padStart(9)} B  gzip ${String(gz).padStart(9)} B`);
}
console.log(`${'all'.padEnd(22)} ${String(total).padStart(9)} B  gzip ${String(totalGz).padStart(9)} B`);

const server = http.createServer((req, res) => {
  let name = new URL(req.url, 'http://page').pathname;
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  fs.readFile(file, (err, data) => {
    if (err || !file.startsWith(root + path.sep)) { res.writeHead(404); res.end(); return; }
    const type = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[path.extname(file)];
    res.writeHead(200, { 'Content-Type': type || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const firsts = [];
for (let i = 0; i < 5; ++i) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.lanesmashFirstFrameMs > 0, null, { timeout: 30000 });
  firsts.push(await page.evaluate(() => Module.lanesmashFirstFrameMs));
  await context.close();
}
console.log(`first lobby frame after navigation: median ${median(firsts).toFixed(0)} ms (${firsts.map((x) => x.toFixed(0)).join(', ')})`);

const save = path.join(fs.mkdtempSync('/tmp/lanesmash-figures-'), 'Save.fun');
execFileSync(path.join(nativeDir, 'lanesmash'), ['save', 'write', save, 'level=300', 'gold=0', 'stageLevel=300',
  'stageLimitLevel=300', 'clearStage=299', 'highestScore=0', 'maxCombo=0', 'isTutorial=false']);
for (const [label, options] of [['desktop 960x600', { viewport: { width: 960, height: 600 } }],
  ['phone 390x844 x3', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]]) {
  const context = await browser.newContext({ ...options, serviceWorkers: 'block' });
  const page = await context.newPage();
  const events = [];
  page.on('console', (m) => { if (m.text().startsWith('{"frame"')) events.push(JSON.parse(m.text())); });
  await page.goto(`${url}?frame-stats&trace&seed=1`);
  await page.waitForFunction(() => window.Module && Module.lanesmashFirstFrameMs > 0);
  await page.evaluate(async (b) => {
    FS.mkdirTree('/persist/data');
    FS.writeFile('/persist/data/Save.fun', new Uint8Array(b));
    await new Promise((done) => FS.syncfs(false, done));
  }, [...fs.readFileSync(save)]);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.lanesmashFirstFrameMs > 0);
  await page.waitForTimeout(1500);
  const lobby = await page.evaluate(() => Module.lanesmashFrameMs.splice(0));
  for (const handler of ['LobbyUI.GameStart', 'SelectStageUI.StartStage', 'InGameUImanager.StartButton']) {
    for (let i = 0; i < 40 && !events.some((e) => e.ev === 'click' && e.handler === handler); ++i) {
      await page.keyboard.press('Enter');
      await page.waitForTimeout(250);
    }
  }
  await page.evaluate(() => Module.lanesmashFrameMs.splice(0));
  await page.waitForTimeout(4000);
  const run = await page.evaluate(() => Module.lanesmashFrameMs.splice(0));
  const clear = await page.evaluate(() => Module._lanesmash_empty_clear_ms(60));
  const stage = events.filter((e) => e.ev === 'scene').at(-1);
  console.log(`${label}: lobby frame median ${median(lobby).toFixed(1)} ms; stage-300 run frame median ` +
    `${median(run).toFixed(1)} ms (${run.length} frames, last scene ${stage && stage.name}); empty clear ${clear.toFixed(1)} ms`);
  await context.close();
}
await browser.close();
server.close();
