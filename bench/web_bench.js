// The page's figures, each against its native twin in the same run where
// there is one: the full redraw of the full drawing in the page and
// natively (the same drawing, the same pixels, the same timing loop, in
// VX_ROUNDS rounds of native then page, 3 by default: the ratio is the
// median of the rounds' ratios, the times the medians of the rounds), the
// page's start-up to the notice, the CPU an idle page in the side menu
// takes over 20 s, and the CPU a pointer move over the canvas takes.
//
//   node bench/web_bench.js WEB_BUILD NATIVE_BUILD
'use strict';

const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');  // from NODE_PATH (make web-bench)
const {serve} = require('../tests/web/serve.js');

const [webBuild, nativeBuild] = process.argv.slice(2);
const IDLE_S = Number(process.env.VX_IDLE_SECONDS || 20);
const REDRAWS = 41;
const ROUNDS = Math.max(1, Number(process.env.VX_ROUNDS || 3));
const MOVES = 300;

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function main() {
  const server = await serve(webBuild);
  const browser = await puppeteer.launch({executablePath: process.env.VX_CHROMIUM || '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions']});
  try {
    // The redraw natively and in the page, round after round.
    const natives = [], pages = [], ratios = [];
    let native = null;
    for (let r = 0; r < ROUNDS; r++) {
      native = JSON.parse(execFileSync(path.join(nativeBuild, 'tools', 'full_redraw'),
        [path.join(nativeBuild, 'data'), String(REDRAWS)], {timeout: 300000}).toString());
      const bench = await browser.newPage();
      await bench.goto(server.url + 'bench.html?' + REDRAWS);
      await bench.waitForFunction(() => window.vxBenchResult, {timeout: 300000});
      const page = JSON.parse(await bench.evaluate(() => window.vxBenchResult));
      await bench.close();
      if (page.pixels !== native.pixels) throw new Error(`the page drew other pixels (${page.pixels}) than native (${native.pixels})`);
      natives.push(native.median_ms);
      pages.push(page.median_ms);
      ratios.push(page.median_ms / native.median_ms);
    }

    // Start-up to the notice, with an empty working folder.
    const context = await browser.createBrowserContext();
    const app = await context.newPage();
    await app.setViewport({width: 1700, height: 1100});
    await app.goto(server.url + '?--autosave=0');
    await app.waitForFunction(() => window.vxFirstFrameAt, {timeout: 60000});
    const startup = await app.evaluate(() => window.vxFirstFrameAt);

    // The side menu left alone.
    await app.focus('#vxcanvas');
    await app.keyboard.press('Enter');
    await new Promise((r) => setTimeout(r, 2000));
    const cdp = await app.createCDPSession();
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const t0 = await task(), w0 = Date.now();
    await new Promise((r) => setTimeout(r, IDLE_S * 1000));
    const busy = await task() - t0, wall = (Date.now() - w0) / 1000;

    // The pointer moved over the drawing area in the side menu, about 60
    // moves a second (the input's dispatch by the browser included).
    const box = await app.evaluate(() => {
      const r = document.getElementById('vxcanvas').getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width, h: r.height};
    });
    const m0 = await task();
    for (let i = 0; i < MOVES; i++) {
      await app.mouse.move(box.x + box.w * (0.1 + 0.6 * (i % 60) / 60), box.y + box.h * (0.2 + 0.5 * ((i * 7) % 60) / 60));
      await new Promise((r) => setTimeout(r, 16));
    }
    const perMove = (await task() - m0) * 1000 / MOVES;

    console.log(`full redraw of the full drawing (${native.wires} wires, hops and labels, same pixels): ` +
      `page ${median(pages).toFixed(2)} ms, native ${median(natives).toFixed(2)} ms (medians of ${REDRAWS} ` +
      `samples of 10 redraws, ${ROUNDS} rounds; round ratios ${ratios.map((x) => x.toFixed(2)).join(' ')}), ` +
      `page / native = ${median(ratios).toFixed(2)}`);
    console.log(`start-up of the page to the notice: ${startup.toFixed(0)} ms`);
    console.log(`idle page in the side menu: ${(100 * busy / wall).toFixed(2)} % of a core over ${wall.toFixed(0)} s ` +
      `(main-thread task time ${(busy * 1000).toFixed(0)} ms)`);
    console.log(`pointer moves over the canvas in the side menu: ${perMove.toFixed(2)} ms of main-thread task time a move ` +
      `(${MOVES} moves, about 60 a second)`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => { console.error('web bench: ' + (e.stack || e)); process.exit(1); });
