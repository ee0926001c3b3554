'use strict';
// The page around the virtual PC (bl8.js and bl8.wasm): it fetches or takes an issue file, switches the
// PC on and paces its frames to the wall clock with requestAnimationFrame, draws each new frame into the
// canvas, and hands the pointer, the keys and touches to the PC. With ?script=URL it plays an input
// script instead, as fast as the browser allows, and writes the trace and the report into the page.

const params = new URLSearchParams(location.search);
// A wall clock that fell this far behind (a hidden tab, a slow phone) is not caught up with.
const MAX_LAG_MS = 100;
// Frames a scripted run plays between two looks at the browser's own work.
const SCRIPT_FRAMES_PER_SLICE = 40;
const DEFAULT_ISSUE = 'BL8.EXE';

const screen = document.getElementById('screen');
const context = screen.getContext('2d');
const messageBox = document.getElementById('message');

let running = false;   // a program runs on the PC
let live = false;      // and takes the person's input
let frameRequest = 0;
let wallStart = null;
let virtualStart = 0;
let image = null;

var Module = {
  onRuntimeInitialized: () => { boot().catch((error) => showMessage(error.message)); },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

function withString(text, use) {
  const size = Module.lengthBytesUTF8(text) + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(text, at, size);
  try {
    return use(at);
  } finally {
    Module._free(at);
  }
}

function fileNameOf(url) {
  const path = new URL(url, location.href).pathname;
  return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1)) || DEFAULT_ISSUE;
}

function showMessage(text) {
  messageBox.textContent = text;
  messageBox.hidden = false;
  document.body.dataset.state = 'message';
}

function hideMessage() {
  messageBox.hidden = true;
}

async function fetchOk(url, what) {
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw new Error(`${what} ${url} could not be loaded (${error.message}).`);
  }
  if (!response.ok) {
    throw new Error(`${what} ${url} could not be loaded (${response.status} ${response.statusText}).`);
  }
  return response;
}

// Hands an issue file's bytes to the PC's side, which checks them as bl8 checks its command line.
function loadIssue(bytes, name) {
  const at = Module._malloc(Math.max(1, bytes.length));
  Module.HEAPU8.set(bytes, at);
  const ok = withString(name, (n) => Module._bl8_load_issue(at, bytes.length, n));
  Module._free(at);
  if (!ok) showMessage(Module.UTF8ToString(Module._bl8_message()));
  return ok === 1;
}

function stop() {
  running = false;
  live = false;
  if (frameRequest) cancelAnimationFrame(frameRequest);
  frameRequest = 0;
}

// Draws the frame when the display's content changed since the last one drawn.
function draw() {
  if (!Module._bl8_render()) return;
  const width = Module._bl8_width();
  const height = Module._bl8_height();
  if (screen.width !== width || screen.height !== height || !image) {
    screen.width = width;
    screen.height = height;
    image = context.createImageData(width, height);
  }
  const at = Module._bl8_pixels();
  image.data.set(Module.HEAPU8.subarray(at, at + width * height * 4));
  context.putImageData(image, 0, 0);
}

function runFrame() {
  Module._bl8_run_frame();
  return Module._bl8_running() === 1;
}

function start(trace) {
  stop();
  if (!Module._bl8_start(trace ? 1 : 0)) {
    showMessage(Module.UTF8ToString(Module._bl8_message()));
    return false;
  }
  hideMessage();
  const title = Module.UTF8ToString(Module._bl8_magazine_title());
  document.title = title ? `${title} - bl8` : 'bl8';
  running = true;
  return true;
}

// Live: the virtual clock follows the wall clock; each animation frame runs the PC's frames that are due.
function startLive() {
  if (!start(false)) return;
  live = true;
  wallStart = null;
  document.body.dataset.state = 'running';
  document.body.dataset.startedAt = Math.round(performance.now());
  frameRequest = requestAnimationFrame(tick);
  screen.focus();
}

function tick(now) {
  frameRequest = 0;
  if (!running) return;
  if (wallStart === null) {
    wallStart = now;
    virtualStart = Module._bl8_virtual_ms();
  }
  const behind = virtualStart + (now - wallStart) - Module._bl8_virtual_ms();
  if (behind > MAX_LAG_MS) wallStart += behind;
  const due = virtualStart + (now - wallStart);
  while (running && Module._bl8_virtual_ms() < due) running = runFrame();
  draw();
  if (running) {
    frameRequest = requestAnimationFrame(tick);
  } else {
    ended();
  }
}

function ended() {
  live = false;
  showMessage(`The reader has ended (exit code ${Module._bl8_exit_status()}). ` +
              'Reload the page to read again, or open another issue.');
}

// Test mode: the script's input instead of the person's, frames as fast as the browser allows.
async function runScript(url) {
  document.body.classList.add('scripted');
  const text = await (await fetchOk(url, 'The script')).text();
  const parsed = withString(text, (t) => withString(fileNameOf(url), (n) => Module._bl8_load_script(t, n)));
  if (!parsed) {
    showMessage(Module.UTF8ToString(Module._bl8_message()));
    return;
  }
  if (!start(true)) return;
  document.body.dataset.state = 'running';
  const slice = () => {
    for (let i = 0; i < SCRIPT_FRAMES_PER_SLICE && running; ++i) running = runFrame();
    draw();
    if (running) {
      setTimeout(slice, 0);
      return;
    }
    document.getElementById('trace').textContent = Module.UTF8ToString(Module._bl8_trace());
    document.getElementById('report').textContent = Module.UTF8ToString(Module._bl8_report());
    const error = Module.UTF8ToString(Module._bl8_script_error());
    if (error) showMessage(error);
    document.body.dataset.state = 'done';
  };
  slice();
}

async function boot() {
  const issueUrl = params.get('issue') || DEFAULT_ISSUE;
  let bytes;
  try {
    bytes = new Uint8Array(await (await fetchOk(issueUrl, 'The issue')).arrayBuffer());
  } catch (error) {
    showMessage(`${error.message} Open an issue file with the button above, or drop one on the page.`);
    return;
  }
  if (!loadIssue(bytes, fileNameOf(issueUrl))) return;
  if (params.has('script')) {
    await runScript(params.get('script'));
  } else {
    startLive();
  }
}

// An issue from the reader's own disk, by the picker or dropped on the page.
async function openFile(file) {
  if (!file || !Module._bl8_load_issue) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (loadIssue(bytes, file.name)) startLive();
}

// The pointer: the PC's follows the host's over the canvas, no capture needed; the first press counts.
// Touch and pen arrive as the same pointer events, so a finger moves the pointer and presses.
function pointAt(event) {
  const box = screen.getBoundingClientRect();
  Module._bl8_pointer((event.clientX - box.left) / box.width, (event.clientY - box.top) / box.height);
}

screen.addEventListener('pointermove', (event) => {
  if (live) pointAt(event);
});
screen.addEventListener('pointerdown', (event) => {
  if (!live || event.button !== 0) return;
  screen.focus();
  screen.setPointerCapture(event.pointerId);
  pointAt(event);
  Module._bl8_button(1);
  event.preventDefault();
});
for (const type of ['pointerup', 'pointercancel']) {
  screen.addEventListener(type, (event) => {
    if (!live || event.button > 0) return;
    if (type === 'pointerup') pointAt(event);
    Module._bl8_button(0);
  });
}
screen.addEventListener('contextmenu', (event) => event.preventDefault());
// A message is put away with a click; a program that still runs goes on under it meanwhile.
messageBox.addEventListener('click', hideMessage);

// Keys by their physical position, as a PC keyboard sends them; the browser keeps those the PC lacks.
function onKey(event, down) {
  if (!live || event.metaKey || (event.target instanceof Element && event.target.closest('#bar'))) return;
  if (withString(event.code, (code) => Module._bl8_key(code, down ? 1 : 0))) event.preventDefault();
}
window.addEventListener('keydown', (event) => onKey(event, true));
window.addEventListener('keyup', (event) => onKey(event, false));
window.addEventListener('blur', () => {
  if (live) Module._bl8_release_all();
});

document.getElementById('fullscreen').addEventListener('click', () => {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.getElementById('stage').requestFullscreen().catch(() => {});
  }
  screen.focus();
});

document.getElementById('picker').addEventListener('change', (event) => {
  openFile(event.target.files[0]).catch((error) => showMessage(error.message));
  event.target.value = '';
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  openFile(event.dataTransfer.files[0]).catch((error) => showMessage(error.message));
});
