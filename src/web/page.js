// The page: takes files from the file picker or a drop, has the worker
// (made from the page's own worker code) convert them one after the other,
// and shows each cheat file as a download with its number of cheats and
// its first few; on request, all of the list's cheat files as one zip.
'use strict';

const kPreviewRecords = 5;

const picker = document.getElementById('files');
const drop = document.getElementById('drop');
const status = document.getElementById('status');
const zipButton = document.getElementById('zip');
const clearButton = document.getElementById('clear');
const encodingChoice = document.getElementById('encoding');
const results = document.getElementById('results');

// The legacy encoding a browser chooses for an old page in the reader's
// language, as a list written on that reader's Windows would be.
function legacyEncoding(language) {
  const tag = language.toLowerCase();
  if (tag.startsWith('ja')) return 'shift_jis';
  if (tag.startsWith('ko')) return 'euc-kr';
  if (tag.startsWith('zh')) {
    return /^zh-(tw|hk|mo|hant)\b/.test(tag) ? 'big5' : 'gbk';
  }
  return 'windows-1252';
}
encodingChoice.value = legacyEncoding(navigator.language || 'en');

// Names and codes are bytes in whatever encoding the list has: shown as
// UTF-8 where they are valid UTF-8, else in the chosen encoding. A cut
// name may end inside a character, which is left out.
function text({ bytes, cut }) {
  let decoded;
  try {
    decoded = new TextDecoder('utf-8', { fatal: true }).decode(bytes, { stream: cut });
  } catch {
    decoded = new TextDecoder(encodingChoice.value).decode(bytes, { stream: cut });
  }
  return cut ? decoded + '\u2026' : decoded;
}

// --- The worker, and the jobs it does one at a time.

let worker = null;
let workerUrl = null;
let reply = null;  // settles the job the worker is on: (message) => void
let onProgress = null;  // the progress of the job the worker is on
const jobs = [];  // waiting: { message, onProgress, onDone }
let running = false;

function startWorker() {
  if (!workerUrl) {
    const code = document.getElementById('worker-code').textContent;
    workerUrl = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  }
  try {
    worker = new Worker(workerUrl);
  } catch (error) {
    converterFailed(String(error));
    return;
  }
  worker.onmessage = ({ data }) => {
    if (data.type === 'progress') onProgress?.(data);
    else if (data.type === 'ready') converterReady();
    else if (data.type === 'broken') converterFailed(data.message);
    else reply?.(data);
  };
  // The worker's code failed to run or threw outside a job: the job under
  // way fails, and the next one starts a new worker.
  worker.onerror = (event) => {
    event.preventDefault();
    const message = `The converter could not start: ${event.message}`;
    if (reply) {
      reply({ type: 'failed', message, broken: true });
    } else {
      converterFailed(event.message);
      worker.terminate();
      worker = null;
    }
  };
}

let started = false;
function converterReady() {
  if (started) return;
  started = true;
  document.body.dataset.ready = String(performance.now());
  if (!running && status.dataset.state === 'starting') setStatus('Ready', 'ready');
}

function converterFailed(message) {
  setStatus(`The converter could not start: ${message}`, 'broken');
}

// Runs the jobs one at a time, so that only one file's conversion holds
// memory; a worker that broke is replaced for the next job.
async function run() {
  if (running) return;
  running = true;
  while (jobs.length) {
    const job = jobs.shift();
    if (!worker) startWorker();
    const data = worker ? await new Promise((resolve) => {
      reply = resolve;
      onProgress = job.onProgress;
      worker.postMessage(job.message);
    }) : { type: 'failed', message: status.textContent };
    reply = null;
    onProgress = null;
    if (data.broken && worker) {
      worker.terminate();
      worker = null;
    }
    job.onDone(data);
  }
  running = false;
}

function perform(message, handlers) {
  return new Promise((resolve) => {
    jobs.push({ message, onProgress: handlers.onProgress, onDone: (data) => resolve(data) });
    run();
  });
}

// --- The list: one entry a file, newest batch first.

function element(tag, properties = {}, ...children) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

function setStatus(message, state = '') {
  status.textContent = message;
  status.dataset.state = state;
}

function count(number, one, many) {
  return `${number.toLocaleString('en')} ${number === 1 ? one : many}`;
}

function cheats(number) {
  return count(number, 'cheat', 'cheats');
}

// Every cheat file of the list: { name (unique in the list and the zip),
// blob, url, entry }.
let made = [];
let zipped = null;  // the zip of the list as it was: { count, url }
let visit = 0;  // counts up at each clearing: jobs of an earlier list are dropped
let batches = 0;  // batches under way

// A second "game.dat" (from another folder's game.pat) is "game (2).dat",
// in the list and in the zip.
function uniqueName(name) {
  const taken = new Set(made.map((file) => file.name));
  let unique = name;
  for (let n = 2; taken.has(unique); ++n) unique = name.replace(/(\.dat)?$/, ` (${n})$1`);
  return unique;
}

function previewTable({ previewRecords: preview, records }) {
  const caption = records > preview.length
    ? `The first ${preview.length} of ${cheats(records)}` : `All ${cheats(records)}`;
  const head = element('tr', {}, element('th', { scope: 'col', textContent: 'Name' }),
                       element('th', { scope: 'col', textContent: 'Codes' }));
  const rows = preview.map(({ name, codes }) => element('tr', {},
    element('td', { textContent: text(name) }), element('td', { textContent: text(codes) })));
  return element('table', {}, element('caption', { textContent: caption }),
                 element('thead', {}, head), element('tbody', {}, ...rows));
}

// An entry of the list: the file's name, its progress then its result, the
// preview, and the findings of the list.
function newEntry(file) {
  const progress = element('progress', { max: file.size, value: 0 });
  progress.setAttribute('aria-label', `Converting ${file.name}`);
  const result = element('p', { className: 'result' }, progress);
  const previewBox = element('div', { className: 'preview' });
  const notes = element('div', { className: 'notes' });
  const item = element('li', {}, element('h2', { textContent: file.name }), result, previewBox,
                       notes);
  return { file, item, progress, result, previewBox, notes, records: 0, previewRecords: [],
           findings: [], findingCount: 0 };
}

// What chtconv --check says of the list, each finding with its line, so
// that a player sees why a cheat is missing before loading the file.
function findingsList({ findings, findingCount }) {
  const items = findings.map(({ line, message, text: lineText }) => element('li', {},
    element('span', { className: 'line', textContent: `Line ${line.toLocaleString('en')}: ` }),
    message, element('code', { textContent: text({ bytes: lineText, cut: false }) })));
  const more = findingCount - findings.length;
  return [
    element('p', { textContent: `${count(findingCount, 'finding', 'findings')}: the cheat file ` +
                                'may not be what the list meant' }),
    element('ul', {}, ...items),
    ...(more > 0 ? [element('p', { textContent: `and ${more.toLocaleString('en')} more` })] : []),
  ];
}

function showFindings(entry) {
  entry.notes.replaceChildren(...(entry.findingCount > 0 ? findingsList(entry) : []));
}

function showConverted(entry, data) {
  const name = uniqueName(data.name);
  const url = URL.createObjectURL(data.blob);
  made.push({ name, blob: data.blob, url, entry });
  const link = element('a', { href: url, download: name, textContent: name });
  entry.result.replaceChildren('Download ', link, `: ${cheats(data.records)}`);
  entry.records = data.records;
  entry.previewRecords = data.preview;
  if (data.records > 0) entry.previewBox.replaceChildren(previewTable(entry));
  entry.findings = data.findings;
  entry.findingCount = data.findingCount;
  showFindings(entry);
}

function showFailed(entry, message) {
  entry.result.replaceChildren(element('span', { className: 'error', textContent: message }));
}

// Converts a batch of files, one after the other, each shown as it goes.
async function take(files) {
  files = [...files];
  if (!files.length) return;
  const ours = visit;
  const entries = files.map(newEntry);
  results.prepend(...entries.map(({ item }) => item));
  entries[0].item.scrollIntoView({ block: 'nearest' });
  batches += 1;
  showActions();
  let converted = 0;
  let lastMessage = '';
  for (const [i, entry] of entries.entries()) {
    if (ours !== visit) break;
    if (files.length > 1) setStatus(`Converting ${i + 1} of ${files.length}: ${entry.file.name}\u2026`);
    else setStatus(`Converting ${entry.file.name}\u2026`);
    entry.item.scrollIntoView({ block: 'nearest' });
    const data = await perform({ type: 'convert', file: entry.file, preview: kPreviewRecords }, {
      onProgress({ done }) { entry.progress.value = done; },
    });
    if (ours !== visit) break;
    if (data.type === 'converted') {
      showConverted(entry, data);
      converted += 1;
      lastMessage = `${entry.file.name} converted to ${made.at(-1).name}: ${cheats(data.records)}`;
      entry.item.dataset.times = JSON.stringify(data.times);
    } else {
      showFailed(entry, data.message);
      lastMessage = `${entry.file.name}: ${data.message}`;
    }
  }
  if (ours !== visit) return;
  batches -= 1;
  if (batches > 0) return;
  if (files.length === 1) {
    setStatus(lastMessage, 'done');
  } else {
    const failed = files.length - converted;
    setStatus(`${converted} of ${files.length} files converted` +
              (failed ? `; ${failed} could not be: see below` : ''), 'done');
  }
  showActions();
}
// The zip and clear buttons: the zip once no batch is under way and the
// list holds two cheat files or more.
function showActions() {
  zipButton.hidden = batches > 0 || made.length < 2;
  zipButton.textContent = `Download all ${made.length} cheat files as one zip`;
  zipButton.disabled = false;
  clearButton.hidden = results.childElementCount === 0;
}

function saveAs(url, name) {
  const link = element('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
}

zipButton.addEventListener('click', async () => {
  const files = made.slice();
  if (zipped?.count === files.length) {
    saveAs(zipped.url, 'cheat-files.zip');
    return;
  }
  const ours = visit;
  zipButton.disabled = true;
  setStatus(`Making cheat-files.zip of ${files.length} cheat files\u2026`);
  const data = await perform({ type: 'zip', files: files.map(({ name, blob }) => ({ name, blob })) },
                             {});
  if (ours !== visit) return;
  zipButton.disabled = false;
  if (data.type !== 'zipped') {
    setStatus(`The zip failed: ${data.message}`, 'done');
    return;
  }
  if (zipped) URL.revokeObjectURL(zipped.url);
  zipped = { count: files.length, url: URL.createObjectURL(data.blob) };
  setStatus(`All ${files.length} cheat files are in cheat-files.zip`, 'done');
  saveAs(zipped.url, 'cheat-files.zip');
});

// Clearing the list frees what it held: the cheat files, their links and
// the zip; conversions not yet begun are dropped.
clearButton.addEventListener('click', () => {
  visit += 1;
  jobs.length = 0;
  batches = 0;
  for (const { url } of made) URL.revokeObjectURL(url);
  made = [];
  if (zipped) URL.revokeObjectURL(zipped.url);
  zipped = null;
  results.replaceChildren();
  setStatus('The list is cleared', 'done');
  showActions();
  picker.focus();
});

// A change of encoding shows the previews and findings again; the cheat
// files are the lists' own bytes whatever it is.
encodingChoice.addEventListener('change', () => {
  for (const { entry } of made) {
    if (entry.records > 0) entry.previewBox.replaceChildren(previewTable(entry));
    showFindings(entry);
  }
});

// The worker loads the converter while the user chooses files.
setStatus('Starting the converter\u2026', 'starting');
startWorker();

picker.addEventListener('change', () => {
  take(picker.files);
  picker.value = '';  // choosing the same files again converts them again
});

// A file dropped anywhere on the page is taken, not opened by the browser
// in place of the page.
for (const type of ['dragenter', 'dragover']) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
}
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) drop.classList.remove('over');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  take(event.dataTransfer.files);
});
