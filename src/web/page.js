// The page: takes files from the file picker or a drop, has the worker
// (worker.js) convert them one after the other, and shows each cheat file
// as a download with its number of cheats and its first few, then all of
// them as one zip.
'use strict';

const kPreviewRecords = 5;

const picker = document.getElementById('files');
const drop = document.getElementById('drop');
const status = document.getElementById('status');
const all = document.getElementById('all');
const results = document.getElementById('results');

let worker = null;
let reply = null;  // settles the job the worker is on: (message) => void
const jobs = [];  // waiting: { message, onProgress, onDone }
let running = false;
let current = null;  // the job under way
const made = [];  // every cheat file made: { name, blob }
let zipped = 0;  // how many of them the last zip took

function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = ({ data }) => {
    if (data.type === 'progress') current.onProgress(data);
    else reply(data);
  };
  // The worker's script failed to load or threw outside a job: the job
  // under way fails, and the next one starts a new worker.
  worker.onerror = (event) => {
    event.preventDefault();
    const failure = { type: 'failed', message: `The converter could not be loaded: ${event.message}`,
                      broken: true };
    if (current) {
      reply(failure);
    } else {
      worker.terminate();
      worker = null;
    }
  };
}

// Runs the jobs one at a time, so that only one file's conversion holds
// memory; a worker that broke is replaced for the next job.
async function run() {
  if (running) return;
  running = true;
  while (jobs.length) {
    const job = jobs.shift();
    current = job;
    if (!worker) startWorker();
    const data = await new Promise((resolve) => {
      reply = resolve;
      worker.postMessage(job.message);
    });
    current = null;
    if (data.broken) {
      worker.terminate();
      worker = null;
    }
    job.onDone(data);
    if (!jobs.length) offerZip();
  }
  running = false;
}

function element(tag, properties = {}, ...children) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

function cheats(count) {
  return `${count.toLocaleString('en')} ${count === 1 ? 'cheat' : 'cheats'}`;
}

function previewTable(preview, records) {
  const caption = records > preview.length
    ? `The first ${preview.length} of ${cheats(records)}` : `All ${cheats(records)}`;
  const head = element('tr', {}, element('th', { scope: 'col', textContent: 'Name' }),
                       element('th', { scope: 'col', textContent: 'Codes' }));
  const rows = preview.map(({ name, codes }) => element('tr', {},
    element('td', { textContent: name }), element('td', { textContent: codes })));
  return element('table', {}, element('caption', { textContent: caption }),
                 element('thead', {}, head), element('tbody', {}, ...rows));
}

function convert(file) {
  const progress = element('progress', { max: file.size, value: 0 });
  progress.setAttribute('aria-label', `Converting ${file.name}`);
  const item = element('li', {}, element('h2', { textContent: file.name }), progress);
  results.append(item);
  jobs.push({
    message: { type: 'convert', file, preview: kPreviewRecords },
    onProgress({ done }) { progress.value = done; },
    onDone(data) {
      progress.remove();
      if (data.type !== 'converted') {
        item.append(element('p', { className: 'error', textContent: data.message }));
        status.textContent = `${file.name}: ${data.message}`;
        return;
      }
      made.push({ name: data.name, blob: data.blob });
      const link = element('a', { href: URL.createObjectURL(data.blob), download: data.name,
                                  textContent: data.name });
      item.append(element('p', {}, 'Download ', link, `: ${cheats(data.records)}`));
      if (data.records > 0) item.append(previewTable(data.preview, data.records));
      status.textContent = `${file.name} converted to ${data.name}: ${cheats(data.records)}`;
    },
  });
}

// Names in a zip must differ: a second "game.dat" (from another folder's
// game.pat) goes in as "game (2).dat".
function zipNames(names) {
  const taken = new Set();
  return names.map((name) => {
    let unique = name;
    for (let n = 2; taken.has(unique); ++n) unique = name.replace(/(\.dat)?$/, ` (${n})$1`);
    taken.add(unique);
    return unique;
  });
}

// Once the files are done and there are two cheat files or more, one link
// takes them all as a zip.
function offerZip() {
  if (made.length < 2 || made.length === zipped) return;
  const files = made.slice();
  zipped = files.length;
  const names = zipNames(files.map(({ name }) => name));
  all.hidden = false;
  all.replaceChildren(`Making a zip of ${files.length} cheat files\u2026`);
  jobs.push({
    message: { type: 'zip', files: files.map(({ blob }, i) => ({ name: names[i], blob })) },
    onDone(data) {
      if (data.type !== 'zipped') {
        all.replaceChildren(element('span', { className: 'error',
                                              textContent: `The zip failed: ${data.message}` }));
        return;
      }
      const link = element('a', { href: URL.createObjectURL(data.blob),
                                  download: 'cheat-files.zip', textContent: 'cheat-files.zip' });
      all.replaceChildren('All ', String(files.length), ' cheat files in one zip: ', link);
      status.textContent = `All ${files.length} cheat files are in cheat-files.zip`;
    },
  });
}

function take(files) {
  for (const file of files) convert(file);
  run();
}

// The worker loads the converter while the user chooses files.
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
