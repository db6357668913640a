// The page around the program: sizes the canvas to the largest whole scale
// that fits, and keeps the working folder's file list, the uploads and the
// last print job's preview beside it. Loaded before the program's script,
// whose Module this fills in.
'use strict';

const canvas = document.getElementById('vxcanvas');
const statusLine = document.getElementById('status');
const pictureW = 640, pictureH = 480;  // the 4:3 picture at scale 1

// The largest whole scale of the picture that fits beside the panel, in
// device pixels, so that every screen pixel is the same block of pixels.
function fitCanvas() {
  const box = document.getElementById('screen');
  const dpr = window.devicePixelRatio || 1;
  const w = box.clientWidth * dpr, h = (box.clientHeight - 40) * dpr;
  const scale = Math.max(1, Math.floor(Math.min(w / pictureW, h / pictureH)));
  canvas.style.width = (pictureW * scale / dpr) + 'px';
  canvas.style.height = (pictureH * scale / dpr) + 'px';
  canvas.dataset.scale = String(scale);
}
window.addEventListener('resize', fitCanvas);
fitCanvas();

// The status line under the canvas: what the page did last (an upload,
// QUIT). It is cleared by the next key or press on the canvas, so that it
// never speaks of an earlier action while the program does another.
function say(text) { statusLine.textContent = text; }
for (const type of ['keydown', 'mousedown']) canvas.addEventListener(type, () => say(''), {capture: true});

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], {type: type || 'application/octet-stream'}));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The preview files the program writes beside the printer job, newest
// number last.
const previewName = /^(.*)-(\d{3})\.(png|txt)$/i;
let shownPreview = '';

function showPrint(files) {
  const previews = files.filter((f) => previewName.test(f.name));
  if (!previews.length) { document.getElementById('print').hidden = true; return; }
  previews.sort((a, b) => a.name.match(previewName)[2] - b.name.match(previewName)[2]);
  const last = previews[previews.length - 1];
  const jobName = last.name.match(previewName)[1];
  const section = document.getElementById('print');
  section.hidden = false;
  const jobLink = document.getElementById('job-link');
  jobLink.textContent = 'Printer job ' + jobName;
  jobLink.onclick = (e) => { e.preventDefault(); download(jobName, Module.vxReadFile(jobName)); };
  const link = document.getElementById('preview-link');
  link.textContent = 'Preview ' + last.name;
  link.onclick = (e) => { e.preventDefault(); download(last.name, Module.vxReadFile(last.name)); };
  const key = last.name + ':' + last.size;
  if (key === shownPreview) return;
  shownPreview = key;
  const bytes = Module.vxReadFile(last.name);
  const img = document.getElementById('preview'), text = document.getElementById('preview-text');
  if (/\.png$/i.test(last.name)) {
    if (img.src) URL.revokeObjectURL(img.src);
    img.src = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    img.hidden = false;
    text.hidden = true;
  } else {
    text.textContent = new TextDecoder().decode(bytes);
    text.hidden = false;
    img.hidden = true;
  }
}

function listFiles() {
  if (!Module.vxListFiles) return;
  const files = Module.vxListFiles();
  const body = document.querySelector('#files tbody');
  body.replaceChildren();
  for (const f of files) {
    const tr = document.createElement('tr');
    const name = document.createElement('td');
    name.textContent = f.name;
    const size = document.createElement('td');
    size.className = 'size';
    size.textContent = String(f.size);
    const actions = document.createElement('td');
    const get = document.createElement('button');
    get.textContent = 'Download';
    get.onclick = () => download(f.name, Module.vxReadFile(f.name));
    actions.append(get);
    if (f.own) {
      // The program's own file: it keeps and removes it itself.
      const what = document.createElement('div');
      what.className = 'own';
      what.textContent = f.own;
      name.append(what);
      tr.className = 'own';
      tr.dataset.own = f.own;
    } else {
      const del = document.createElement('button');
      del.textContent = 'Delete';
      del.onclick = () => {
        if (!confirm('Delete ' + f.name + ' from the working folder?')) return;
        Module.vxDeleteFile(f.name);
      };
      actions.append(' ', del);
    }
    tr.dataset.name = f.name;
    tr.append(name, size, actions);
    body.appendChild(tr);
  }
  showPrint(files);
}

// Why an uploaded file cannot be stored under its name, or '' when it can.
function refusal(name) {
  if (name === '' || name === '.' || name === '..') return 'not a file name';
  if (Module.vxHiddenName(name)) return 'the program keeps its temporary files under such names';
  const own = Module.vxOwnFile(name);
  if (own) return 'the program keeps its ' + own + ' under this name';
  return '';
}

// The working folder's file that a name stands for: the program finds names
// without regard to case, so an upload replaces such a file under its own
// name rather than putting a second one beside it.
function storedName(name) {
  const upper = name.toUpperCase();
  const same = Module.vxListFiles().find((f) => f.name.toUpperCase() === upper);
  return same ? same.name : '';
}

// Every file of a batch is stored or refused with its reason, each on its
// own: a file already there is replaced only when the user says so.
async function upload(files) {
  if (!Module.vxWriteFile) {
    say('The program is still starting; upload the files again in a moment.');
    return;
  }
  const stored = [], refused = [];
  for (const file of files) {
    const name = file.name.replace(/[\\/]/g, '_');
    const why = refusal(name);
    if (why) {
      refused.push(`${name} (${why})`);
      continue;
    }
    const existing = storedName(name);
    if (existing && !confirm(`Replace ${existing} in the working folder with the uploaded ${name}?`)) {
      refused.push(`${name} (${existing} kept)`);
      continue;
    }
    try {
      Module.vxWriteFile(existing || name, new Uint8Array(await file.arrayBuffer()));
      stored.push(existing && existing !== name ? `${name} as ${existing}` : name);
    } catch (e) {
      refused.push(`${name} (could not be stored${e && e.errno !== undefined ? ', error ' + e.errno : ''})`);
    }
  }
  const parts = [];
  if (stored.length) parts.push('Uploaded ' + stored.join(', ') + ' into the working folder.');
  if (refused.length) parts.push('Not uploaded: ' + refused.join('; ') + '.');
  say(parts.join(' '));
  listFiles();
}

document.getElementById('upload').addEventListener('change', async (e) => {
  const input = e.target;
  const files = Array.from(input.files);
  input.value = '';
  await upload(files);
  canvas.focus({preventScroll: true});
});

// The command line from the page's address: "index.html?P:L&--adapter=ega".
const commandLine = location.search.length > 1
  ? location.search.slice(1).split('&').filter((a) => a).map((a) => decodeURIComponent(a.replace(/\+/g, ' ')))
  : [];

var Module = {
  canvas: canvas,
  arguments: commandLine,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onFilesChanged: listFiles,
  onFrameSize: () => {
    // (The first frame is the notice: the benchmark reads when it came.)
    if (!window.vxFirstFrameAt) window.vxFirstFrameAt = performance.now();
    fitCanvas();
  },
  onRunState: (inMainLoop) => {
    if (inMainLoop) {
      say('');
    } else {
      say('QUIT: the drawing is kept in QUIT.### in the working folder. The program starts again.');
    }
    listFiles();
  },
  onRuntimeInitialized: () => {
    say('');
    listFiles();
    canvas.focus({preventScroll: true});
  },
};
