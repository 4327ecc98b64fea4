// The page: takes files from the file picker or a drop, has the worker
// (made from the page's own worker code) convert them one after the other,
// and shows each cheat file as a download with its number of cheats, its
// first few and its findings, a zip's lists each as if dropped, and a word
// for every other file; on request, all of the list's cheat files as one
// zip. The status line and the buttons stay in view, in a bar at the top.

import settings from 'chtconv-settings';
import { guessLegacyEncoding, kLegacyEncodings, linesNotUtf8 } from './encoding.js';
import { readError } from './handed_bytes.js';

const kPreviewRecords = 5;
// Findings shown at once; the others behind a control that opens them.
const kFindingsShown = 10;
// Of a file read by the page and handed to the worker at a time.
const kHandBytes = settings.handBytes ?? 16 << 20;
// The page's own words.
const kNoCheats = 'no cheats in this list';
const kNoListInZip = 'no PAT list in this zip';

const picker = document.getElementById('files');
const drop = document.getElementById('drop');
const taken = document.getElementById('taken');
const bar = document.getElementById('bar');
const status = document.getElementById('status');
const zipButton = document.getElementById('zip');
const clearButton = document.getElementById('clear');
const results = document.getElementById('results');
const language = navigator.language || 'en';

// An entry scrolled into view stops below the bar. (Set on the root alone:
// an inherited property there would restyle the whole list.)
new ResizeObserver(() => {
  document.documentElement.style.scrollPaddingTop = `${bar.offsetHeight + 8}px`;
}).observe(bar);

// Names and codes are bytes in whatever encoding the list has: shown as
// UTF-8 where they are valid UTF-8, else in the list's legacy encoding. A
// cut name may end inside a character, which is left out.
function text({ bytes, cut }, legacy) {
  let decoded;
  try {
    decoded = new TextDecoder('utf-8', { fatal: true }).decode(bytes, { stream: cut });
  } catch {
    decoded = new TextDecoder(legacy).decode(bytes, { stream: cut });
  }
  return cut ? decoded + '\u2026' : decoded;
}

// --- The worker, and the jobs it does one at a time.

let worker = null;
let workerUrl = null;
let reply = null;  // settles the job the worker is on: (message) => void
let onNote = null;  // hears what the worker tells of the job under way
const jobs = [];  // waiting: { message, onNote, onDone }
let running = false;
// What the worker tells of a job before its end: its progress, and each
// list of a zip as it starts and ends.
const kNotes = new Set(['progress', 'member', 'member done']);
// Whether the worker reads the files it is given itself: no longer once it
// could not read one that the page's thread then read (WebKit refuses a
// worker every read of a file opened from disk); the page reads every file
// after that.
let workerReadsFiles = true;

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
    if (kNotes.has(data.type)) onNote?.(data);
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
      onNote = job.onNote;
      worker.postMessage(job.message);
      job.afterMessage?.(worker, resolve);
    }) : { type: 'failed', message: status.textContent };
    reply = null;
    onNote = null;
    if (data.broken && worker) {
      worker.terminate();
      worker = null;
    }
    job.onDone(data);
  }
  running = false;
}

function perform(message, handlers, afterMessage = null) {
  return new Promise((resolve) => {
    jobs.push({ message, onNote: handlers.onNote, onDone: (data) => resolve(data), afterMessage });
    run();
  });
}

// The job of `message` on `files` ({ name, blob } each) the worker reads,
// or where it can't, whose bytes the page reads and hands over, a chunk at
// a time, each chunk's buffer transferred, not copied. The worker waits for
// them: where the page's read fails too, the job fails with the browser's
// reason and the worker waiting is replaced.
async function performOnFiles(message, files, handlers) {
  if (workerReadsFiles) {
    const data = await perform(message, handlers);
    if (data.type !== 'unreadable') return data;
  }
  const handed = files.map(({ name, blob }) => ({ name, size: blob.size }));
  const named = { ...message, handed };
  delete named.file;
  delete named.files;
  return perform(named, handlers, async (target, settle) => {
    try {
      for (const { blob } of files) {
        for (let at = 0; at < blob.size; at += kHandBytes) {
          const bytes = await blob.slice(at, Math.min(at + kHandBytes, blob.size)).arrayBuffer();
          target.postMessage({ type: 'bytes', bytes }, [bytes]);
        }
      }
      workerReadsFiles = false;
    } catch (error) {
      console.warn('reading for the converter:', error);
      settle({ type: 'failed', message: `Error reading: ${readError(error)}`, broken: true });
    }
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
  const names = new Set(made.map((file) => file.name));
  let unique = name;
  for (let n = 2; names.has(unique); ++n) unique = name.replace(/(\.dat)?$/, ` (${n})$1`);
  return unique;
}

function previewTable({ previewRecords: preview, records, legacy }) {
  const caption = records > preview.length
    ? `The first ${preview.length} of ${cheats(records)}` : `All ${cheats(records)}`;
  const head = element('tr', {}, element('th', { scope: 'col', textContent: 'Name' }),
                       element('th', { scope: 'col', textContent: 'Codes' }));
  const rows = preview.map(({ name, codes }) => element('tr', {},
    element('td', { textContent: text(name, legacy) }),
    element('td', { textContent: text(codes, legacy) })));
  return element('table', {}, element('caption', { textContent: caption }),
                 element('thead', {}, head), element('tbody', {}, ...rows));
}

// An entry of the list: the file's name (and the zip it came from), its
// progress then its result, the preview, and the findings of the list.
function newEntry(name, size, zip) {
  const progress = element('progress', { max: Math.max(size, 1), value: 0 });
  progress.setAttribute('aria-label', `Converting ${name}`);
  const result = element('p', { className: 'result' }, progress);
  const previewBox = element('div', { className: 'preview' });
  const notes = element('div', { className: 'notes' });
  const from = zip ? [element('p', { className: 'from', textContent: `from ${zip}` })] : [];
  const item = element('li', zip ? { className: 'member' } : {},
                       element('h2', { textContent: name }), ...from, result, previewBox, notes);
  return { name, item, progress, result, previewBox, notes, records: 0, previewRecords: [],
           findings: [], findingCount: 0, legacy: null, how: '', table: null };
}

// What chtconv --check says of the list, each finding with its line, so
// that a player sees why a cheat is missing before loading the file: the
// first few, and the rest behind a control that opens them all.
function findingsList(entry) {
  const { findings, findingCount, legacy } = entry;
  // Each as the program prints it, its kind's name after the words, then
  // the line and how to mend it.
  const item = ({ line, column, message, text: lineText, kind, mend }) => element('li', {},
    element('span', { className: 'line',
                      textContent: `Line ${line.toLocaleString('en')}, column ${column}: ` }),
    text({ bytes: message, cut: false }, legacy),
    element('span', { className: 'kind', textContent: ` [${kind}]` }),
    element('code', { textContent: text({ bytes: lineText, cut: false }, legacy) }),
    element('span', { className: 'mend', textContent: `Mend: ${mend}` }));
  const parts = [
    element('p', { textContent: `${count(findingCount, 'finding', 'findings')}: the cheat file ` +
                                'may not be what the list meant' }),
    element('ul', {}, ...findings.slice(0, kFindingsShown).map(item)),
  ];
  if (findings.length > kFindingsShown) {
    const rest = element('ul');
    const others = findings.length - kFindingsShown;
    const details = element('details', {}, element('summary', {
      textContent: `Show the other ${count(others, 'finding', 'findings')}`,
    }), rest);
    // A list of thousands is made only when opened.
    details.addEventListener('toggle', () => {
      entry.findingsOpen = details.open;
      if (details.open && !rest.childElementCount) {
        rest.append(...findings.slice(kFindingsShown).map(item));
      }
    });
    details.open = Boolean(entry.findingsOpen);
    parts.push(details);
  }
  const more = findingCount - findings.length;
  if (more > 0) {
    parts.push(element('p', { textContent: `and ${more.toLocaleString('en')} more: ` +
                                           'chtconv --check lists them all' }));
  }
  return parts;
}

function showFindings(entry) {
  entry.notes.replaceChildren(...(entry.findingCount > 0 ? findingsList(entry) : []));
}

function showTable(entry) {
  const table = entry.records > 0 ? previewTable(entry) : null;
  if (entry.table && table) entry.table.replaceWith(table);
  else if (table) entry.previewBox.append(table);
  entry.table = table;
}

function isUtf8({ bytes, cut }) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes, { stream: cut });
    return true;
  } catch {
    return false;
  }
}

// What the page shows of a list in its legacy encoding where it is not
// UTF-8: the preview's names and codes, and the lines of the first
// `findings` findings (of all by default).
function shownFields(entry, findings = entry.findings.length) {
  return [...entry.previewRecords.flatMap(({ name, codes }) => [name, codes]),
          ...entry.findings.slice(0, findings).map(({ text: bytes }) => ({ bytes, cut: false }))];
}

// Whether the list has text that is not UTF-8, in its first lines or in
// what the page shows of it: where the choice of encoding matters.
function hasLegacyText(entry, sample) {
  return linesNotUtf8(sample).length > 0 || shownFields(entry).some((field) => !isUtf8(field));
}

// The legacy encoding of the list's names, found from a sample of its
// lines and the names and lines shown first where some are not UTF-8, else
// the browser's language's; and which of the two it was.
function findLegacyEncoding(entry, sample) {
  const lines = linesNotUtf8(sample);
  for (const field of shownFields(entry, kFindingsShown)) {
    if (!field.cut && !isUtf8(field)) lines.push(field.bytes);
  }
  const { encoding, found } = guessLegacyEncoding(lines, language);
  entry.legacy = encoding;
  entry.how = found ? 'found from the list' : 'the browser\'s language';
}

// Where names are not UTF-8: which encoding shows them, found from the
// list, and a choice of another for this file. The cheat file is the
// list's own bytes whatever it is.
function encodingChoice(entry) {
  const select = element('select', {}, ...kLegacyEncodings.map(([value, label]) =>
    element('option', { value, textContent: label })));
  select.value = entry.legacy;
  const how = element('span', { textContent: ` (${entry.how})` });
  select.addEventListener('change', () => {
    entry.legacy = select.value;
    how.textContent = ' (as chosen)';
    showTable(entry);
    showFindings(entry);
  });
  return element('p', { className: 'encoding' },
                 element('label', {}, 'Names not in UTF-8 shown as ', select), how);
}

function showConverted(entry, data) {
  const name = uniqueName(data.name);
  const url = URL.createObjectURL(data.blob);
  made.push({ name, blob: data.blob, url, entry });
  const link = element('a', { href: url, download: name, textContent: name });
  entry.result.replaceChildren('Download ', link, `: ${cheats(data.records)}`);
  if (data.records === 0) {
    entry.result.after(element('p', { className: 'warning', textContent: kNoCheats }));
  }
  entry.records = data.records;
  entry.previewRecords = data.preview;
  entry.findings = data.findings;
  entry.findingCount = data.findingCount;
  entry.item.dataset.times = JSON.stringify(data.times);
  const sample = data.sample ?? new Uint8Array(0);
  findLegacyEncoding(entry, sample);
  if (hasLegacyText(entry, sample)) entry.previewBox.append(encodingChoice(entry));
  showTable(entry);
  showFindings(entry);
  const said = data.records ? cheats(data.records) : kNoCheats;
  return { converted: true, status: `${entry.name} converted to ${name}: ${said}` };
}

function showFailed(entry, message) {
  entry.result.replaceChildren(element('span', { className: 'error', textContent: message }));
  return { converted: false, status: `${entry.name}: ${message}` };
}

// A file's entry once the worker is done with it: what became of it, for
// the status line.
function showOutcome(entry, data) {
  entry.item.dataset.done = '';
  return data.type === 'converted' ? showConverted(entry, data) : showFailed(entry, data.message);
}

// A zip's entry once its lists are done: how many there were (each is
// shown below it), and what else it held.
function showUnzipped(entry, { lists, passedOver, passedOverCount }) {
  entry.item.dataset.done = '';
  let outcome = null;
  if (lists) {
    entry.result.replaceChildren(`${count(lists, 'PAT list', 'PAT lists')} in this zip, ` +
                                 'each shown below');
  } else {
    outcome = showFailed(entry, kNoListInZip);
  }
  if (passedOverCount) {
    const more = passedOverCount - passedOver.length;
    entry.previewBox.replaceChildren(element('p', { className: 'passed', textContent:
      `Passed over, not PAT lists: ${passedOver.join(', ')}` +
      (more > 0 ? ` and ${more.toLocaleString('en')} more` : '') }));
  }
  return outcome;
}

// Beside the file picker: what was taken last, chosen or dropped.
function showTaken(files) {
  const names = files.map(({ name }) => name);
  taken.textContent = names.length === 1 ? `Taken: ${names[0]}`
    : `Taken: ${names.length} files (${names.slice(0, 3).join(', ')}` +
      `${names.length > 3 ? ', \u2026' : ''})`;
}

// Converts a batch of files, one after the other, each shown as it goes;
// a zip's lists each get an entry below the zip's, as they come.
async function take(files) {
  files = [...files];
  if (!files.length) return;
  showTaken(files);
  const ours = visit;
  const entries = files.map((file) => newEntry(file.name, file.size));
  results.prepend(...entries.map(({ item }) => item));
  entries[0].item.scrollIntoView({ block: 'nearest' });
  batches += 1;
  showActions();
  const outcomes = [];  // of each list, and of each file that gave none
  for (const [i, entry] of entries.entries()) {
    if (ours !== visit) break;
    const file = files[i];
    if (files.length > 1) setStatus(`Converting ${i + 1} of ${files.length}: ${file.name}\u2026`);
    else setStatus(`Converting ${file.name}\u2026`);
    entry.item.scrollIntoView({ block: 'nearest' });
    let member = null;  // the list of the zip under way
    let last = entry;  // the entry its next list goes after
    const message = { type: 'convert', file, preview: kPreviewRecords, language };
    const data = await performOnFiles(message, [{ name: file.name, blob: file }], {
      onNote(note) {
        if (ours !== visit) return;
        if (note.type === 'progress') {
          (member ?? entry).progress.value = note.done;
        } else if (note.type === 'member') {
          entry.progress.value = note.at;
          member = newEntry(note.name, note.size, file.name);
          last.item.after(member.item);
          last = member;
          setStatus(`Converting ${note.name} from ${file.name}\u2026`);
          member.item.scrollIntoView({ block: 'nearest' });
        } else if (member) {
          outcomes.push(showOutcome(member, note.result));
          member = null;
        }
      },
    });
    if (ours !== visit) break;
    // The worker broke inside a zip: its list under way fails with it.
    if (member) outcomes.push(showOutcome(member, data));
    if (data.type === 'unzipped') {
      const outcome = showUnzipped(entry, data);
      if (outcome) outcomes.push(outcome);
    } else {
      outcomes.push(showOutcome(entry, data));
    }
  }
  if (ours !== visit) return;
  batches -= 1;
  if (batches > 0) return;
  if (outcomes.length === 1) {
    setStatus(outcomes[0].status, 'done');
  } else {
    const converted = outcomes.filter((outcome) => outcome.converted).length;
    const failed = outcomes.length - converted;
    setStatus(`${converted} of ${outcomes.length} files converted` +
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
  const named = files.map(({ name, blob }) => ({ name, blob }));
  const data = await performOnFiles({ type: 'zip', files: named }, named, {});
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
  taken.textContent = 'No file chosen yet';
  setStatus('The list is cleared', 'done');
  showActions();
  picker.focus();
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
