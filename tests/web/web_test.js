// The program in its web page, driven as a user drives it: the page served
// from the loopback address and opened in the system chromium (headless,
// through puppeteer-core), a drawing session given by real clicks and keys
// on the canvas: symbols from the pickers, wires, a junction spliced in,
// MOVE, EDIT, SAVE, LOAD through the program's file browser, the DXF
// export (F10), PRINT and QUIT. The same actions run first in the native
// program, headless, as a script with a screenshot after each; after every
// action the canvas is read back until it shows exactly that screen (the
// pointer's square left out). Then the files downloaded from the page (the
// drawing, the DXF, the printer job, QUIT.###) are compared byte for byte
// with the native ones, the print preview shown in the page with the
// native preview, and a file uploaded into the working folder is looked
// for again after the page is opened anew, then deleted for good.
//
//   node web_test.js WEB_BUILD NATIVE_BUILD
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve.js');

const [webBuild, nativeBuild] = process.argv.slice(2);
const STEP_TIMEOUT_MS = Number(process.env.VX_STEP_TIMEOUT_MS || 30000);
const W = 640, H = 480;
const ZOOM = Math.fround(8.0 / 3.0 * 24.5);  // the start-up view
const EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
const KEYS = {Enter: 'Enter', Down: 'ArrowDown', Up: 'ArrowUp'};  // script key names -> the browser's

let work = '';
function fail(message) {
  const e = new Error(message);
  e.vxFailure = true;
  throw e;
}

// --- what the user does -----------------------------------------------------

function pixel(x, y) {
  return [Math.floor(ZOOM * x + 0.5), Math.floor(H - ZOOM * y + 0.5)];
}

class Session {
  constructor() {
    this.actions = [];  // {kind, args, label, polls}
    this.page = {false: 1, true: 1};
  }
  act(kind, args, label, polls = 20) { this.actions.push({kind, args, label, polls}); }
  move(x, y, label) { this.act('move', [x, y], label); }
  click(label, button = 'left') { this.act('click', [button], label); }
  key(name, label, polls = 20) { this.act('key', [name], label, polls); }
  type(text, label) { this.act('type', [text], label); }
  menu(row, name) {
    this.move(580, 16 * (row - 1) + 8, 'pointer on ' + name);
    this.click(name);
  }
  pick(symbol, name) {
    const custom = symbol > 200, index = (symbol - 1) % 200;
    const page = Math.floor(index / 25) + 1, cell = index % 25;
    this.menu(custom ? 9 : 8, custom ? 'CUSTOM SYMB' : 'COMPONENTS');
    if (this.page[custom] !== page) {
      this.key(String(page), 'picker page ' + page);
      this.page[custom] = page;
    }
    this.move((cell % 5) * 101 + 50, Math.floor(cell / 5) * 60 + 30, 'pointer on the ' + name);
    this.click('pick the ' + name);
  }
  at(x, y, label) { this.move(...pixel(x, y), label); }
  place(x, y, name) {
    this.at(x, y, `${name} outline at (${x}, ${y})`);
    this.click('place the ' + name);
  }
  right(label) { this.click(label, 'right'); }
  wire(a, b, name) {
    this.at(a[0], a[1], 'pointer on the first pin of the ' + name);
    this.click('first pin of the ' + name);
    // A small step towards the second pin shows the first click taken.
    const pa = pixel(...a), pb = pixel(...b);
    const dx = pb[0] - pa[0], dy = pb[1] - pa[1], n = Math.max(1, Math.hypot(dx, dy));
    this.move(pa[0] + Math.round(5 * dx / n), pa[1] + Math.round(5 * dy / n), 'rubber line of the ' + name);
    this.at(b[0], b[1], 'rubber line to the second pin of the ' + name);
    this.click('draw the ' + name);
  }
}

function drawingSession() {
  const s = new Session();
  s.pick(2, 'double-acting cylinder');
  s.place(4.5, 5.5, 'cylinder');
  s.right('end placing the cylinder');
  s.pick(82, '5/2 valve');
  s.place(5, 3.5, '5/2 valve');
  s.right('end placing the valve');
  s.pick(26, 'pressure source');
  s.place(5, 2, 'supply');
  s.right('end placing the supply');
  s.menu(11, 'LINE');
  s.wire([5, 2.25], [5, 3.125], 'supply line to P');
  s.wire([4.75, 3.875], [4.625, 5.125], 'line from A to the head end');
  s.right('end LINE');
  s.key('F6', 'pins shown in the side menu');
  s.pick(27, 'junction');
  s.place(5, 2.75, 'junction on the supply line');
  s.right('end placing the junction');
  s.key('F6', 'pins hidden again');
  s.menu(12, 'MOVE');
  s.at(5, 3.5, 'pointer on the valve');
  s.click('valve picked for MOVE');
  s.at(5.5, 3.25, 'valve outline at its new place');
  s.click('valve moved');
  s.right('end MOVE');
  s.menu(18, 'EDIT');
  s.at(5.5, 3.25, 'pointer on the valve');
  s.click('part information of the valve');
  s.type('SV-52', 'part number typed');
  s.key('Down', 'to the manufacturer');
  s.type('ACME', 'manufacturer typed');
  s.key('Enter', 'part information done');
  s.right('end EDIT');
  s.menu(2, 'SAVE');
  s.type('PLAN', 'file name typed');
  s.key('Enter', 'drawing saved');
  s.menu(1, 'LOAD');
  s.move(40, 8, 'pointer on PLAN.#00 in the file browser');
  s.actions[s.actions.length - 1].check = safetyCopyShownAsSuch;
  s.click('PLAN.#00 loaded');
  s.key('F10', 'DXF export');
  s.type('PLAN', 'DXF name typed');
  s.key('Enter', 'DXF written');
  s.key('F5', 'the list of the rule violations');
  s.move(100, 8, 'pointer on the first violation');
  s.click('the first violation looked at, marked');
  s.right('back to the menu, the view as it was');
  s.pick(128, 'step');
  s.place(2.5, 5, 'step');
  s.right('end placing the step');
  s.menu(18, 'EDIT');
  s.at(2.5, 5, 'pointer on the step');
  s.click('the step\'s texts');
  s.type('1', 'step number typed');
  s.key('Down', 'to the condition');
  s.key('Down', 'to the action');
  s.type('C1+', 'action typed');
  s.key('Enter', 'step done');
  s.right('end EDIT');
  s.key('F4', 'the step diagram as a block, its outline at the pointer');
  s.at(1, 3, 'the outline follows the pointer');
  s.click('the step diagram placed');
  s.key('Ctrl+Z', 'the placement undone');
  s.menu(3, 'PRINT');
  s.type('ACME Ltd', 'company typed');
  // Printing reads the screen back band by band, watching the right
  // button between bands: the menu is back only after it.
  s.key('Enter', 'drawing printed', 2000);
  return s;
}

// While LOAD is open the drawing is kept in the safety copy: the page lists
// it as the program's own, with Download but no Delete.
async function safetyCopyShownAsSuch(page) {
  const row = 'tr[data-name="@@@@@@@@.@@@"]';
  await waitFor(page, (r) => !!document.querySelector(r), row, 'the safety copy in the file list');
  const shown = await page.evaluate((r) => {
    const tr = document.querySelector(r);
    return {own: tr.dataset.own || '', buttons: Array.from(tr.querySelectorAll('button')).map((b) => b.textContent)};
  }, row);
  if (!/safety copy/.test(shown.own) || shown.buttons.join() !== 'Download')
    fail(`the safety copy is listed as ${JSON.stringify(shown)}, not as the program's own without Delete`);
}

function scriptOf(session) {
  const lines = ['screenshot notice.png', `move ${W / 2} ${H / 2}`, 'key Enter', 'wait 20', 'screenshot ref-000.png'];
  session.actions.forEach((a, i) => {
    if (a.kind === 'move') lines.push(`move ${a.args[0]} ${a.args[1]}`);
    else if (a.kind === 'click') lines.push(a.args[0] === 'left' ? 'click' : 'click right');
    else if (a.kind === 'key') lines.push('key ' + a.args[0]);
    else if (a.kind === 'type') lines.push('type ' + a.args[0]);
    lines.push('wait ' + a.polls, `screenshot ref-${String(i + 1).padStart(3, '0')}.png`);
  });
  lines.push(`move 580 ${16 * 24 + 8}`, 'click');  // QUIT
  return lines.join('\n') + '\n';
}

// --- screens ----------------------------------------------------------------

// Colour indices of a PNG (the native screenshots), decoded by the browser.
async function pngIndices(decoder, file) {
  const b64 = fs.readFileSync(file).toString('base64');
  return decoder.evaluate(async (b64, ega) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bmp = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(bmp, 0, 0);
    const d = ctx.getImageData(0, 0, bmp.width, bmp.height).data;
    const lookup = new Map(ega.map((v, i) => [v, i]));
    let out = '';
    for (let i = 0; i < d.length; i += 4) {
      const v = lookup.get((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      out += v === undefined ? '?' : String.fromCharCode(65 + v);
    }
    return {w: bmp.width, h: bmp.height, idx: out};
  }, b64, EGA);
}

// The canvas's colour indices as letters ('A' + index, '?' for a colour
// not in the palette), and the pixels that differ from `want` outside the
// pointer's 16 x 16 square; run in the page.
function pageCompare(want, pointer, ega) {
  const c = document.getElementById('vxcanvas');
  if (!c.vxReadContext) c.vxReadContext = c.getContext('2d');
  if (c.width !== want.w || c.height !== want.h) return {count: -1, w: c.width, h: c.height};
  const d = c.vxReadContext.getImageData(0, 0, c.width, c.height).data;
  if (!window.vxLookup) window.vxLookup = new Map(ega.map((v, i) => [v, String.fromCharCode(65 + i)]));
  let count = 0, first = -1;
  for (let i = 0, p = 0; p < d.length; i++, p += 4) {
    const got = window.vxLookup.get((d[p] << 16) | (d[p + 1] << 8) | d[p + 2]) || '?';
    if (got === want.idx[i]) continue;
    const x = i % want.w, y = (i - x) / want.w;
    if (x >= pointer[0] && x < pointer[0] + 16 && y >= pointer[1] && y < pointer[1] + 16) continue;
    if (first < 0) first = i;
    count++;
  }
  return {count, first, w: c.width, h: c.height};
}

async function waitScreen(page, want, pointer, label) {
  if (process.env.VX_VERBOSE) console.log('wait: ' + label);
  await page.evaluate((w) => { window.vxWant = w; }, want);
  const ok = await page.waitForFunction((pointer, ega, compare) => {
    if (window.vxFailure) return true;
    // eslint-disable-next-line no-new-func
    const fn = window.vxCompare || (window.vxCompare = new Function('return ' + compare)());
    return fn(window.vxWant, pointer, ega).count === 0;
  }, {timeout: STEP_TIMEOUT_MS, polling: 20}, pointer, EGA, pageCompare.toString()).then(() => true, () => false);
  const failure = await page.evaluate(() => window.vxFailure || '');
  if (failure) fail(`${label}: the page failed: ${failure}`);
  if (ok) return;
  const diff = await page.evaluate((pointer, ega) => window.vxCompare(window.vxWant, pointer, ega), pointer, EGA);
  const shot = path.join(work, 'page-last.png');
  const url = await page.evaluate(() => document.getElementById('vxcanvas').toDataURL('image/png'));
  fs.writeFileSync(shot, Buffer.from(url.split(',')[1], 'base64'));
  if (diff.count < 0) fail(`${label}: the canvas is ${diff.w}x${diff.h}, the native screen ${want.w}x${want.h}; see ${shot}`);
  fail(`${label}: after ${STEP_TIMEOUT_MS / 1000} s the canvas still differs from the native screen in ${diff.count} ` +
    `pixels, first at (${diff.first % want.w}, ${Math.floor(diff.first / want.w)}); see ${shot}`);
}

// --- the page ---------------------------------------------------------------

async function canvasPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('vxcanvas');
    const b = c.getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height, w: c.width, h: c.height};
  });
  return [r.left + (x + 0.5) * r.width / r.w, r.top + (y + 0.5) * r.height / r.h];
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 1700, height: 1100});
  page.on('pageerror', (e) => page.evaluate((m) => { window.vxFailure = m; }, String(e.message)).catch(() => {}));
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warn') && !/willReadFrequently/.test(m.text())) console.log('page: ' + m.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.vxState && Module.vxState.frames > 0,
    {timeout: STEP_TIMEOUT_MS}).catch(() => fail('the page showed no frame of the program'));
  return page;
}

async function waitFor(page, fn, arg, what) {
  await page.waitForFunction(fn, {timeout: STEP_TIMEOUT_MS, polling: 50}, arg)
    .catch(() => fail(`timed out waiting for ${what}`));
}

// The working folder stored (no write-back pending).
function waitStored(page, what) {
  return waitFor(page, () => Module.vxState.syncs > 0 && !Module.vxState.syncPending, null, what + ' stored');
}

async function downloadFile(page, dir, name) {
  const target = path.join(dir, name);
  if (fs.existsSync(target)) fs.unlinkSync(target);
  await waitFor(page, (n) => !!document.querySelector(`tr[data-name="${n}"] button`), name, name + ' in the file list');
  await page.click(`tr[data-name="${name}"] button`);
  const start = Date.now();
  while (Date.now() - start < STEP_TIMEOUT_MS) {
    if (fs.existsSync(target) && !fs.existsSync(target + '.crdownload')) return fs.readFileSync(target);
    await new Promise((r) => setTimeout(r, 50));
  }
  fail(`the download of ${name} did not arrive`);
}

// Uploads a batch as the file chooser gives it: File objects under the
// names given (which no disk of the test's need hold), with `answer` for
// each question the page asks. Returns the status line once it tells.
async function uploadBatch(page, files, answer) {
  const asked = [];
  const onDialog = (d) => {
    asked.push(d.message());
    return answer ? d.accept() : d.dismiss();
  };
  page.on('dialog', onDialog);
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await page.evaluate((files) => {
    const t = new DataTransfer();
    for (const [name, text] of files) t.items.add(new File([text], name));
    const input = document.getElementById('upload');
    input.files = t.files;
    input.dispatchEvent(new Event('change'));
  }, files);
  // The report is taken as it first shows: a later event (the program
  // entering its main loop, a key) may clear the line again.
  const shown = await page.waitForFunction(() => document.getElementById('status').textContent || false,
    {timeout: STEP_TIMEOUT_MS, polling: 'mutation'})
    .catch(() => fail('timed out waiting for the upload\'s report'));
  const status = await shown.jsonValue();
  page.off('dialog', onDialog);
  const failure = await page.evaluate(() => window.vxFailure || '');
  if (failure) fail('the upload failed in the page: ' + failure);
  return {status, asked};
}

// Uploads a batch with uploadBatch and checks what came of it: every one
// of `says` in the report, a question asked for each of `asks` and no
// other, and each file of `holds` with those contents in the working
// folder afterwards (null: not there).
async function uploadAndCheck(page, {what, files, answer, says, asks, holds}) {
  const {status, asked} = await uploadBatch(page, files, answer);
  for (const w of says) if (!w.test(status)) fail(`${what}: the upload's report "${status}" does not say ${w}`);
  if (asked.length !== asks.length || !asks.every((w, i) => w.test(asked[i])))
    fail(`${what}: the page asked ${JSON.stringify(asked)} instead of ${asks}`);
  for (const [name, want] of Object.entries(holds)) {
    const got = await page.evaluate((n) => {
      try { return new TextDecoder('latin1').decode(Module.vxReadFile(n)); } catch (e) { return null; }
    }, name);
    if (got !== want) fail(`${what}: ${name} holds ${JSON.stringify(got)} instead of ${JSON.stringify(want)}`);
  }
}

// Every file of a batch is stored or refused with its reason; a file of
// the same name (without regard to case) is replaced only when the user
// says so, and under its own name; names of the program's own files are
// refused; the program's own files are listed without Delete; the report
// is gone with the next press on the canvas.
async function uploadBatches(page, plan) {
  const listed = () => page.evaluate(() => Array.from(document.querySelectorAll('#files tr[data-name]'), (r) => r.dataset.name));
  await page.focus('#vxcanvas');
  await page.keyboard.press('Enter');  // past the notice, into the side menu
  await waitFor(page, () => Module.vxState.idleYields > 0, null, 'the side menu');

  const batches = [
    {
      what: 'the files after the refused ones stored, PLAN.#00 kept when the user says no',
      files: [['NEW.#01', 'new drawing'], ['..', 'up'], ['.vx-write-x1', 'temporary'], ['autosave.###', 'autosave'],
        ['@@@@@@@@.@@@', 'safety'], ['PLAN.#00', 'other plan'], ['B.CIR', 'block']],
      answer: false,
      says: [/Uploaded NEW\.#01, B\.CIR into the working folder\./, /\.\. \(not a file name\)/,
        /\.vx-write-x1 \(the program keeps its temporary files/, /autosave\.### \(the program keeps its autosave/,
        /@@@@@@@@\.@@@ \(the program keeps its safety copy/, /PLAN\.#00 \(PLAN\.#00 kept\)/],
      asks: [/Replace PLAN\.#00/],
      holds: {'NEW.#01': 'new drawing', 'B.CIR': 'block', '.vx-write-x1': null, 'autosave.###': null,
        '@@@@@@@@.@@@': null, 'PLAN.#00': plan.toString('latin1')},
    },
    {
      what: 'PLAN.#00 replaced under its own name when the user says yes',
      files: [['plan.#00', 'replaced plan']],
      answer: true,
      says: [/Uploaded plan\.#00 as PLAN\.#00/],
      asks: [/Replace PLAN\.#00/],
      holds: {'PLAN.#00': 'replaced plan', 'plan.#00': null},
    },
  ];
  for (const batch of batches) await uploadAndCheck(page, batch);
  await waitFor(page, () => !!document.querySelector('tr[data-name="NEW.#01"]'), null, 'the uploads in the list');
  const names = await listed();
  if (names.includes('plan.#00')) fail('the replacing upload was put beside PLAN.#00');

  // The program's autosave (written here as the program writes it) is
  // listed as what it is, without Delete.
  await page.evaluate(() => Module.vxWriteFile('AUTOSAVE.###', new Uint8Array([49])));
  await waitFor(page, () => { const r = document.querySelector('tr[data-name="AUTOSAVE.###"]');
    return r && /autosave/.test(r.dataset.own || '') && r.querySelectorAll('button').length === 1; }, null,
  'AUTOSAVE.### listed as the autosave, without Delete');

  // A right click on the canvas (in the side menu: the menu closed, no
  // command) and the upload's report is gone.
  await page.mouse.click(...await canvasPoint(page, 200, 200), {button: 'right'});
  await waitFor(page, () => document.getElementById('status').textContent === '', null, 'the status line cleared');
  console.log('uploads: each file stored or refused with its reason, a replacement only when confirmed, ' +
    'the program\'s own files listed without Delete, the report cleared by the next press');
}

async function main() {
  if (!webBuild || !nativeBuild) fail('usage: node web_test.js WEB_BUILD NATIVE_BUILD');
  for (const f of ['index.html', 'vellumax.js', 'vellumax.wasm', 'vellumax.data'])
    if (!fs.existsSync(path.join(webBuild, f))) fail(`${webBuild} holds no ${f}: run make web`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'vx-web-test-'));
  const refdir = path.join(work, 'native'), downloads = path.join(work, 'downloads');
  fs.mkdirSync(refdir);
  fs.mkdirSync(downloads);

  const session = drawingSession();
  fs.writeFileSync(path.join(refdir, 'ref.vxs'), scriptOf(session));
  let t0 = Date.now();
  try {
    execFileSync(path.join(nativeBuild, 'vellumax'), ['--headless', '--script=ref.vxs',
      '--data-dir=' + path.join(nativeBuild, 'data'), '--print-preview', '--autosave=0', '--pick-marks'],
    {cwd: refdir, timeout: 120000, stdio: ['ignore', 'pipe', 'pipe']});
  } catch (e) {
    fail(`the native run ended with status ${e.status}: ${String(e.stderr || e.message).slice(-500)}`);
  }
  console.log(`native: ${session.actions.length + 2} screens in ${((Date.now() - t0) / 1000).toFixed(1)} s`);

  const server = await serve(webBuild);
  const browser = await puppeteer.launch({
    executablePath: process.env.VX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // As root chromium runs only without its sandbox; nothing but the
    // loopback page is opened.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
  });
  try {
    const url = server.url + '?--autosave=0';
    const page = await openPage(browser, url);
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    const decoder = await browser.newPage();
    await page.bringToFront();  // a page in the background gets its timers slowed
    const ref = (name) => pngIndices(decoder, path.join(refdir, name));

    const scale = await page.evaluate(() => document.getElementById('vxcanvas').dataset.scale);
    await waitScreen(page, await ref('notice.png'), [-100, -100], 'start-up notice');
    let pointer = [W / 2, H / 2];
    await page.mouse.move(...await canvasPoint(page, ...pointer));
    await page.focus('#vxcanvas');
    await page.keyboard.press('Enter');
    await waitScreen(page, await ref('ref-000.png'), pointer, 'start-up notice passed');

    t0 = Date.now();
    for (let i = 0; i < session.actions.length; i++) {
      const a = session.actions[i];
      if (a.kind === 'move') {
        pointer = a.args;
        await page.mouse.move(...await canvasPoint(page, ...pointer));
      } else if (a.kind === 'click') {
        await page.mouse.down({button: a.args[0]});
        await page.mouse.up({button: a.args[0]});
      } else if (a.kind === 'key') {
        // "Ctrl+Z": the key with Control held.
        const ctrl = a.args[0].startsWith('Ctrl+'), name = ctrl ? a.args[0].slice(5).toLowerCase() : a.args[0];
        if (ctrl) await page.keyboard.down('Control');
        await page.keyboard.press(KEYS[name] || name);
        if (ctrl) await page.keyboard.up('Control');
      } else if (a.kind === 'type') {
        await page.keyboard.type(a.args[0], {delay: 20});
      }
      await waitScreen(page, await ref(`ref-${String(i + 1).padStart(3, '0')}.png`), pointer,
        `step ${i + 1}, ${a.label}`);
      if (a.check) await a.check(page);
    }
    console.log(`page: ${session.actions.length} actions at scale ${scale}, every screen as native, in ` +
      `${((Date.now() - t0) / 1000).toFixed(1)} s`);

    // The print preview in the page: the native preview's pixels.
    await waitFor(page, () => { const i = document.getElementById('preview'); return i.complete && i.naturalWidth > 0 && !i.hidden; },
      null, 'the print preview in the page');
    const shown = await page.evaluate(() => {
      const img = document.getElementById('preview');
      const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight);
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const d = ctx.getImageData(0, 0, c.width, c.height).data;
      let grey = '';
      for (let i = 0; i < d.length; i += 4) grey += String.fromCharCode(d[i]);
      return {w: c.width, h: c.height, grey};
    });
    const nativePreview = await decoder.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], {type: 'image/png'}), {colorSpaceConversion: 'none'});
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const ctx = c.getContext('2d');
      ctx.drawImage(bmp, 0, 0);
      const d = ctx.getImageData(0, 0, c.width, c.height).data;
      let grey = '';
      for (let i = 0; i < d.length; i += 4) grey += String.fromCharCode(d[i]);
      return {w: c.width, h: c.height, grey};
    }, fs.readFileSync(path.join(refdir, 'LPT1.PRN-001.png')).toString('base64'));
    if (shown.w !== nativePreview.w || shown.h !== nativePreview.h || shown.grey !== nativePreview.grey)
      fail(`the preview in the page (${shown.w}x${shown.h}) is not the native preview (${nativePreview.w}x${nativePreview.h})`);

    // QUIT: QUIT.### written, and the notice again instead of a closed page.
    pointer = [580, 16 * 24 + 8];
    await page.mouse.move(...await canvasPoint(page, ...pointer));
    await page.mouse.down();
    await page.mouse.up();
    await waitScreen(page, await ref('notice.png'), [-100, -100], 'QUIT shows the notice again');
    await waitFor(page, () => /QUIT/.test(document.getElementById('status').textContent), null, 'the QUIT message');
    await waitStored(page, 'QUIT.###');

    for (const name of ['PLAN.#00', 'PLAN.DXF', 'LPT1.PRN', 'QUIT.###']) {
      const got = await downloadFile(page, downloads, name);
      const want = fs.readFileSync(path.join(refdir, name));
      if (!got.equals(want)) fail(`${name} downloaded from the page differs from the native one (${got.length} and ${want.length} bytes)`);
    }
    console.log('files: PLAN.#00, PLAN.DXF, LPT1.PRN and QUIT.### as native, the print preview as native');

    // An upload kept in the browser's storage: there again in a new page.
    const own = path.join(work, 'OWN.#07');
    fs.writeFileSync(own, fs.readFileSync(path.join(refdir, 'PLAN.#00')));
    const input = await page.$('#upload');
    await input.uploadFile(own);
    await waitFor(page, () => !!document.querySelector('tr[data-name="OWN.#07"]'), null, 'the upload in the file list');
    await waitStored(page, 'the upload');
    await page.close();
    const again = await openPage(browser, url);
    await waitFor(again, () => !!document.querySelector('tr[data-name="OWN.#07"]'), null,
      'the uploaded file in the list of a page opened again');
    const kept = Buffer.from(await again.evaluate(() => Array.from(Module.vxReadFile('OWN.#07'))));
    if (!kept.equals(fs.readFileSync(own))) fail('the uploaded file came back changed after the page was opened again');
    console.log('upload: OWN.#07 still there, unchanged, after the page was opened again');

    // Delete (confirmed), and gone for good.
    again.on('dialog', (d) => d.accept());
    await again.click('tr[data-name="OWN.#07"] button:nth-of-type(2)');
    await waitFor(again, () => !document.querySelector('tr[data-name="OWN.#07"]'), null, 'OWN.#07 off the file list');
    await waitStored(again, 'the deletion');
    await again.close();
    const third = await openPage(browser, url);
    await waitFor(third, () => !!document.querySelector('tr[data-name="PLAN.#00"]'), null, 'the file list of a third page');
    if (await third.evaluate(() => !!document.querySelector('tr[data-name="OWN.#07"]')))
      fail('OWN.#07 came back after it was deleted');
    console.log('delete: OWN.#07 gone from the working folder, also in a page opened again');

    await uploadBatches(third, fs.readFileSync(path.join(refdir, 'PLAN.#00')));
  } finally {
    await browser.close();
    await server.close();
  }
}

main().then(() => {
  fs.rmSync(work, {recursive: true, force: true});
  console.log('web test passed');
}, (e) => {
  console.error('web test: ' + (e.vxFailure ? e.message : e.stack || e));
  if (work) console.error('web test: files kept in ' + work);
  process.exit(1);
});
