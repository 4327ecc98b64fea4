// The web page in a real browser: Debian's chromium or firefox-esr, headless,
// driven by puppeteer-core, or WebKitGTK (webkit2gtk-driver, under
// xvfb-run), driven over WebDriver classic (CHTCONV_BROWSER; each behind
// the same operations: browser_session.mjs, which says how WebKit is shown
// what its driver has no means for). The page is the built chtconv.html, opened
// from disk (file://) as a player opens it with a double-click. Every
// request the browser makes but the page's own file and the blob: addresses
// the page makes for its worker and downloads is counted, and every request
// to a network is refused: there must be none. Files are chosen through the
// file input as a user chooses them; every download and every file of a
// zip is compared byte for byte, name included, with what the Linux program
// makes of the same file.
//
// With CHTCONV_WEB_BENCH=1 it runs the page's timings instead (make
// bench-web): opening to ready, an 8 KB list chosen 20 times, five 100 MB
// lists one after another, against the Linux program on the same files.
// Otherwise it prints (asserts nothing about) the page's time for one 100 MB
// list against the program's.
//
// Environment: CHTCONV_BROWSER (chromium, the default, firefox or webkit),
// CHTCONV_PAGE (the built page), CHTCONV_LOW_MEMORY_PAGE (the test build
// whose converter may take 16 MiB), CHTCONV_SMALL_SIZES_PAGE (the test build
// whose worker reads, keeps and unpacks in small sizes), CHTCONV_PROGRAM
// (the Linux program), CHTCONV_EXAMPLES, CHTCONV_GENERATE
// (bench/generate_pat.py), CHTCONV_TEST_DIR (scratch; the screenshots land
// here), CHROMIUM (default /usr/bin/chromium), FIREFOX (default
// /usr/bin/firefox-esr), WEBKIT_WEBDRIVER (default /usr/bin/WebKitWebDriver),
// MINIBROWSER (default: Debian's), CHTCONV_WEB_LARGE_BYTES (default
// 100000000).

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { buildSync } from 'esbuild';
import iconv from 'iconv-lite';
import { kEngines, launch as launchEngine } from './browser_session.mjs';
import { asWindowsWrites, kWindowsCodePage } from './encoding_corpus.mjs';
import { makeZip } from './zip_fixtures.mjs';

const env = (name, fallback) => {
  const value = process.env[name] ?? fallback;
  if (value === undefined) throw new Error(`${name} is not set`);
  return value;
};
const browserName = env('CHTCONV_BROWSER', 'chromium');
const pagePath = env('CHTCONV_PAGE');
const lowMemoryPagePath = env('CHTCONV_LOW_MEMORY_PAGE');
const smallSizesPagePath = env('CHTCONV_SMALL_SIZES_PAGE');
const program = env('CHTCONV_PROGRAM');
const examples = env('CHTCONV_EXAMPLES');
const generator = env('CHTCONV_GENERATE');
const scratch = env('CHTCONV_TEST_DIR');
const browserPaths = {
  chromium: env('CHROMIUM', '/usr/bin/chromium'),
  firefox: env('FIREFOX', '/usr/bin/firefox-esr'),
  webkitDriver: env('WEBKIT_WEBDRIVER', '/usr/bin/WebKitWebDriver'),
  miniBrowser: env('MINIBROWSER', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'),
};
const largeBytes = Number(env('CHTCONV_WEB_LARGE_BYTES', '100000000'));
const benchMode = env('CHTCONV_WEB_BENCH', '') === '1';
if (!kEngines.includes(browserName)) {
  throw new Error(`CHTCONV_BROWSER: ${kEngines.join(', ')}, not ${browserName}`);
}

fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });
const inputs = path.join(scratch, 'inputs');
fs.mkdirSync(inputs);

function sha256(file) {
  const hash = createHash('sha256');
  const fd = fs.openSync(file, 'r');
  const buffer = Buffer.alloc(1 << 20);
  for (let n; (n = fs.readSync(fd, buffer, 0, buffer.length, null)) > 0;) {
    hash.update(buffer.subarray(0, n));
  }
  fs.closeSync(fd);
  return hash.digest('hex');
}

function generate(bytes, name, seed = '1') {
  const file = path.join(inputs, name);
  const run = spawnSync('python3', [generator, String(bytes), file, seed], { stdio: 'inherit' });
  assert.equal(run.status, 0, `${generator} failed`);
  return file;
}

// What the Linux program makes of `input`: its cheat file's name and path,
// and how long the run took.
let programRuns = 0;
function programOutput(input) {
  const dir = path.join(scratch, `program-${++programRuns}`);
  fs.mkdirSync(dir);
  const start = process.hrtime.bigint();
  const run = spawnSync(program, [input], { cwd: dir, encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  assert.equal(run.status, 0, `${program} ${input}: ${run.stdout}${run.stderr}`);
  const [name, ...others] = fs.readdirSync(dir);
  assert.deepEqual(others, [], `${program} made more than one file`);
  return { name, file: path.join(dir, name), ms };
}

// How the page shows a name or a code list: its first 200 bytes, as UTF-8
// where they are UTF-8, else in `legacy`, a character cut at the end left
// out, with an ellipsis where it was cut.
function shown(bytes, legacy) {
  const cut = bytes.length > 200;
  const kept = bytes.subarray(0, 200);
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(kept, { stream: cut });
  } catch {
    text = new TextDecoder(legacy).decode(kept, { stream: cut });
  }
  return cut ? text + '\u2026' : text;
}

// The records of a cheat file, from its "[N]" lines, and the first few
// records' names and codes as the page shows them.
function records(file, first, legacy = 'windows-1252') {
  const lines = fs.readFileSync(file).toString('latin1').split('\r\n');
  const field = (line, key) => shown(Buffer.from(line.slice(key.length), 'latin1'), legacy);
  const heads = [];
  lines.forEach((line, i) => { if (/^\[\d+\]$/.test(line)) heads.push(i); });
  return {
    count: heads.length,
    first: heads.slice(0, first).map((i) => ({
      name: field(lines[i + 1], 'Name='), codes: field(lines[i + 3], '1=On,'),
    })),
  };
}

// A browser whose language is `locale`, its downloads saved without a
// question into a folder of their own, which the test empties after each.
const downloadDirs = new Map();  // of each browser
let launches = 0;
async function launch({ locale = 'en-US' } = {}) {
  const dir = path.join(scratch, `browser-${++launches}`);
  const downloadDir = path.join(dir, 'downloads');
  fs.mkdirSync(downloadDir, { recursive: true });
  const browser = await launchEngine(browserName, { locale, dir, downloadDir,
                                                    paths: browserPaths });
  downloadDirs.set(browser, downloadDir);
  return browser;
}

const browser = await launch();

// Every request but the page's own file and the addresses of bytes in
// memory is counted, and any to a network refused; the
// Content-Security-Policy must refuse nothing the page does, and no script
// may fail. Bytes in memory: the page's blob: addresses, and data:, which
// Firefox's own style of a list's bullets loads a font from (the policy
// allows the page itself none).
const inMemory = /^(blob|data):/;
const pageUrls = new Set([pagePath, lowMemoryPagePath, smallSizesPagePath]
  .map((file) => pathToFileURL(file).href));
const requests = [];
const problems = [];
async function watchRequests(page) {
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (!pageUrls.has(url) && !inMemory.test(url)) requests.push(url);
    if (/^(https?|wss?|ftp):/.test(url)) request.abort('blockedbyclient');
    else request.continue();
  });
}

// `failing`: a page made to fail, whose errors are its own; a refusal by
// the Content-Security-Policy still counts (Chromium says it in the
// console, Firefox as an error of the page).
function watch(page, failing = false) {
  const refused = (text) => /Content.Security.Policy/i.test(text);
  const onConsole = (message) => {
    if (refused(message.text()) || (message.type() === 'error' && !failing)) {
      problems.push(message.text());
    }
  };
  page.on('console', onConsole);
  page.on('workercreated', (worker) => worker.on('console', onConsole));
  page.on('pageerror', (error) => {
    if (!failing || refused(String(error))) problems.push(String(error));
  });
}

// Opens the page from disk and waits until its converter is ready.
async function openPage({ file = pagePath, within = browser, ready = true } = {}) {
  const page = await within.newPage();
  await watchRequests(page);
  watch(page, !ready);
  await page.goto(pathToFileURL(file).href);
  if (ready) await page.waitForFunction(() => document.body.dataset.ready, { timeout: 60_000 });
  return page;
}

// What the elements `selector` of `within` (a page or an element) show.
const innerText = (within, selector) => within.$eval(selector, (node) => node.innerText);
const innerTexts = (within, selector) =>
  within.$$eval(selector, (nodes) => nodes.map((node) => node.innerText));
const countOf = (within, selector) => within.$$eval(selector, (nodes) => nodes.length);
const visible = (page, selector) => page.$eval(selector, (node) => node.checkVisibility());

// The entries that show their cheat file or their error.
const doneEntries = (page) => page.$$eval('#results > li', (items) =>
  items.filter((li) => li.querySelector('a[download], .error')).length);

// Chooses `files` through the file input and waits for each to show its
// cheat file or its error: the entries in the order of the files (a new
// batch goes to the top of the list).
async function choose(page, files) {
  const before = await doneEntries(page);
  const picker = await page.$('#files');
  await picker.uploadFile(...files);
  await page.waitForFunction(
    (n) => [...document.querySelectorAll('#results > li')]
      .filter((li) => li.querySelector('a[download], .error')).length === n,
    { timeout: 600_000, polling: 50 }, before + files.length);
  return (await page.$$('#results > li')).slice(0, files.length);
}

// Drops `files` on the page, as a player drags them from a folder.
async function dropFiles(page, files) {
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const { name, base64 } of list) {
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
    }
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', {
      dataTransfer: transfer, bubbles: true, cancelable: true, composed: true,
    }));
  }, files.map((file) => ({ name: path.basename(file),
                            base64: fs.readFileSync(file).toString('base64') })));
}

// Gives `files` to the page, chosen through the file input or dropped on
// it, and waits for the end of the batch, when every entry is done, a
// zip's lists included (the page adds them as they come): the entries of
// the page, newest batch first.
async function takeAll(page, files, { dropped = false } = {}) {
  await page.evaluate(() => { document.getElementById('status').dataset.state = ''; });
  if (dropped) {
    await dropFiles(page, files);
  } else {
    const picker = await page.$('#files');
    await picker.uploadFile(...files);
  }
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'done',
                             { timeout: 600_000, polling: 50 });
  return page.$$('#results > li');
}

// The heading and the failure of each entry of the page (null where it has
// none).
function headingsAndFailures(page) {
  return page.$$eval('#results > li', (items) => items.map((li) => [
    li.querySelector('h2').textContent, li.querySelector('.error')?.textContent ?? null]));
}

// Each cell of the preview of `entry`, row by row: its text and the lines
// it takes.
function tableLines(entry) {
  return entry.$$eval('tr', (rows) => rows.map((row) => [...row.cells].map((cell) => {
    const range = document.createRange();
    range.selectNodeContents(cell);
    return { text: cell.textContent, lines: range.getClientRects().length };
  })));
}

// A module of the page (src/web), bundled as a script that puts its exports
// in the global `name`, to run on its own in a blank page.
function bundledModule(file, name) {
  const entry = fileURLToPath(new URL(`../../src/web/${file}`, import.meta.url));
  const { outputFiles: [script] } = buildSync({ entryPoints: [entry], bundle: true, write: false,
                                                format: 'iife', globalName: name });
  return script.text;
}

// The file that `click` makes the page download: the name the browser
// saved it under, and where it is now. The download folder holds nothing
// else: it is done once the file alone is there (Chromium writes a
// .crdownload file first, Firefox a .part file beside an empty one, WebKit
// a .wkdownload file) and its size has stopped changing (WebKit may still
// be writing a large file under its own name).
let downloads = 0;
async function downloaded(page, click) {
  const dir = downloadDirs.get(page.browser());
  await click();
  const deadline = Date.now() + 120_000;
  let name;
  let size = -1;
  let sameSince = 0;
  for (;;) {
    const files = fs.readdirSync(dir);
    const done = files.length === 1 && !/^\.|\.(crdownload|part|wkdownload)$/.test(files[0]);
    const now = done ? fs.statSync(path.join(dir, files[0]), { throwIfNoEntry: false })?.size ?? -1 : -1;
    if (!done || now !== size) sameSince = Date.now();
    size = now;
    if (done && Date.now() - sameSince >= 300) [name] = files;
    if (name || Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.ok(name, `no download came, or it didn't end: ${fs.readdirSync(dir)}`);
  const saved = path.join(scratch, `download-${++downloads}`);
  fs.renameSync(path.join(dir, name), saved);
  return { name, saved };
}

// The zip of the list's cheat files, through its button.
async function downloadZip(page) {
  await page.waitForSelector('#zip', { visible: true });
  return downloaded(page, () => page.click('#zip'));
}

async function download(link) {
  // In the middle of the window, where the bar at its top can't cover it.
  await link.evaluate((a) => a.scrollIntoView({ block: 'center' }));
  const got = await downloaded(link.frame.page(), () => link.click());
  return { ...got, attribute: await link.evaluate((a) => a.getAttribute('download')) };
}

// The entry of `input` gives the program's cheat file: same name, same
// bytes, the number of cheats and the first of them.
// `name` is the name in the list where it differs from the program's (a
// second file of one name); `legacy` the encoding of names not in UTF-8.
async function checkEntry(entry, input, { name, legacy } = {}) {
  const expected = programOutput(input);
  const links = await entry.$$('a[download]');
  const text = await entry.evaluate((li) => li.innerText);
  assert.equal(links.length, 1, `${input}: ${text}`);
  const got = await download(links[0]);
  assert.equal(got.attribute, name ?? expected.name, `${input}: the download's name`);
  assert.equal(got.name, name ?? expected.name, `${input}: the name the browser saves it under`);
  assert.equal(sha256(got.saved), sha256(expected.file), `${input}: the bytes`);
  fs.rmSync(got.saved);

  const want = records(expected.file, 5, legacy);
  assert.match(text, new RegExp(`: ${want.count.toLocaleString('en')} cheats?\\b`), text);
  const rows = await entry.$$eval('tbody tr', (trs) =>
    trs.map((tr) => ({ name: tr.cells[0].textContent, codes: tr.cells[1].textContent })));
  assert.deepEqual(rows, want.first, `${input}: the preview`);
  return expected;
}

// Unpacks a zip with Python's zipfile, after checking every entry's CRC:
// the names of its files, in order.
function unzip(zip, dir) {
  const run = spawnSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None
    archive.extractall(sys.argv[2])
    print("\\n".join(archive.namelist()))`, zip, dir], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim().split('\n');
}

const cases = [];
async function test(name, body) {
  const start = Date.now();
  try {
    await body();
    cases.push(`ok   ${name} (${Date.now() - start} ms)`);
  } catch (error) {
    cases.push(`FAIL ${name}: ${error.stack ?? error}`);
  }
  console.log(cases.at(-1));
}

const example = path.join(examples, 'cheats.pat');

// The page's timings (make bench-web).
if (benchMode) {
  const { bench } = await import('./page_bench.mjs');
  await bench({ openPage, generate, programOutput, pagePath, example });
  await browser.close();
  process.exit(0);
}

const several = generate(5_000_000, 'several-mb.pat');
const outsideAscii = path.join(inputs, 'ゲーム ğame.v2.pat');
fs.copyFileSync(example, outsideAscii);

await test('the bundled example, opened from disk, and the screenshot', async () => {
  const page = await openPage();
  assert.equal(await innerText(page, '#status'), 'Ready');
  // The file picker is the first stop of the keyboard.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'files');
  const [entry] = await choose(page, [example]);
  await checkEntry(entry, example);
  assert.equal(await innerText(page, '#status'), 'cheats.pat converted to cheats.dat: 6 cheats');
  assert.equal(await innerText(page, '#taken'), 'Taken: cheats.pat');
  // Read in one slice, kept in one chunk.
  const { reads, chunks } = JSON.parse(await entry.evaluate((li) => li.dataset.times));
  assert.deepEqual([reads, chunks], [1, 1]);
  assert.ok(!await visible(page, '#zip'), 'a zip of one file is offered');
  const shot = path.join(scratch, 'web-page.png');
  await page.screenshot({ path: shot, fullPage: true });
  console.log(`screenshot: ${shot}`);
  await page.close();
});

await test('a file dropped on the page', async () => {
  const dropped = path.join(inputs, 'dropped.pat');
  fs.copyFileSync(example, dropped);
  const page = await openPage();
  await dropFiles(page, [dropped]);
  await page.waitForSelector('#results > li a[download]');
  await checkEntry(await page.$('#results > li'), dropped);
  await page.close();
});

await test('a generated list of several megabytes', async () => {
  const page = await openPage();
  const [entry] = await choose(page, [several]);
  await checkEntry(entry, several);
  await page.close();
});

await test('a file whose name is outside ASCII', async () => {
  const page = await openPage();
  const [entry] = await choose(page, [outsideAscii]);
  const { name } = await checkEntry(entry, outsideAscii);
  assert.equal(name, 'ゲーム ğame.v2.dat');
  await page.close();
});

await test('names in Windows-1252 and a long code list, in the preview', async () => {
  // A name in Windows-1252 bytes, a name in UTF-8 cut inside a character,
  // and a group of 40 codes, whose list is cut.
  const western = path.join(inputs, 'western.pat');
  const lines = [Buffer.from('FF0100:0005\t- Caf\xe9 cr\xe8me\r\n', 'latin1'),
                 Buffer.from(`FF0102:0001\t- x${'\u00e9'.repeat(150)}\r\n`, 'utf8'),
                 Buffer.from('FF0300:00FF\t|\\ Weapons\r\n')];
  for (let i = 0; i < 40; ++i) lines.push(Buffer.from(`FF03${(i + 2).toString(16).padStart(2, '0')}:0001\t| |- x Laser\r\n`));
  lines.push(Buffer.from('FF0400:0001\t|/\r\n'));
  fs.writeFileSync(western, Buffer.concat(lines));
  const page = await openPage();
  const [entry] = await choose(page, [western]);
  await checkEntry(entry, western);
  const rows = await innerTexts(entry, 'tbody td');
  assert.equal(rows[0], 'Caf\u00e9 cr\u00e8me');
  assert.equal(rows[2], 'x' + '\u00e9'.repeat(99) + '\u2026');
  assert.match(rows[5], /^FF0300:00FF, FF0302:0001, .*\u2026$/);
  await page.close();
});

await test('short names beside a long code list keep a column to be read in', async () => {
  // Names of a word or two beside a group of 40 codes, whose list wraps:
  // the name column is not squeezed to a letter a line.
  const longCodes = path.join(inputs, 'long-codes.pat');
  const lines = ['FF0100:0005\t- Infinite lives', 'FF0300:00FF\t|\\ Weapons'];
  for (let i = 0; i < 40; ++i) {
    lines.push(`FF03${(i + 2).toString(16).padStart(2, '0')}:0001\t| |- x Laser`);
  }
  lines.push('FF0400:0001\t|/');
  fs.writeFileSync(longCodes, lines.join('\r\n') + '\r\n');
  const page = await openPage();
  const [entry] = await choose(page, [longCodes]);
  await checkEntry(entry, longCodes);
  const table = await tableLines(entry);
  assert.deepEqual(table.map(([name]) => name),
                   ['Name', 'Infinite lives', 'Laser'].map((text) => ({ text, lines: 1 })));
  assert.ok(table[2][1].lines > 1, `the long code list in ${table[2][1].lines} lines`);
  await page.close();
});

// A list as a Japanese Windows writes it, in Shift_JIS; one of its names
// cut inside a two-byte character in the preview.
const japanese = path.join(inputs, 'japanese.pat');
{
  const run = spawnSync('python3', ['-c', `
import sys
lines = ["FF0100:0005\\t- 無限ライフ", "FF0200:0001\\t\\\\_ ステージセレクト", "FF0202:0001\\t/ - ステージセレクト",
         "FF0300:0001\\t- x" + "あ" * 120]
open(sys.argv[1], "wb").write("".join(line + "\\r\\n" for line in lines).encode("shift_jis"))`,
  japanese]);
  assert.equal(run.status, 0, String(run.stderr));
}

await test('a list in Shift_JIS shows its Japanese names, in a Japanese or an English browser', async () => {
  for (const locale of ['ja-JP', 'en-US']) {
    const localeBrowser = locale === 'en-US' ? browser : await launch({ locale });
    const page = await openPage({ within: localeBrowser });
    assert.equal(await page.evaluate(() => navigator.language), locale);
    const [entry] = await choose(page, [japanese]);
    await checkEntry(entry, japanese, { legacy: 'shift_jis' });
    const names = () => innerTexts(entry, 'tbody td:first-child');
    assert.deepEqual(await names(),
                     ['無限ライフ', 'ステージセレクト', 'x' + 'あ'.repeat(99) + '\u2026'], locale);
    // Beside the long name, the pair's codes keep a code and its comma on
    // a line.
    assert.deepEqual((await tableLines(entry))[2][1],
                     { text: 'FF0200:0001, FF0202:0001', lines: 2 }, locale);
    // The encoding is said beside the file, found from the list's bytes.
    const choice = await entry.$('.encoding label select');
    assert.equal(await entry.$eval('.encoding label', (label) => label.firstChild.textContent),
                 'Names not in UTF-8 shown as ');
    assert.equal(await choice.evaluate((select) => select.value), 'shift_jis', locale);
    assert.match(await innerText(entry, '.encoding'), /\(found from the list\)$/);
    if (locale === 'en-US') {
      // Another encoding, for this file, changes its preview only.
      // (Node's TextDecoder reads windows-1252 as ISO-8859-1: the browser's
      // own decoder says what the name is in windows-1252.)
      await choice.select('windows-1252');
      const western = await page.evaluate(() => new TextDecoder('windows-1252').decode(
        Uint8Array.of(0x96, 0xb3, 0x8c, 0xc0, 0x83, 0x89, 0x83, 0x43, 0x83, 0x74)));
      assert.equal(western, '\u2013\u00b3\u0152\u00c0\u0192\u2030\u0192C\u0192t');
      assert.equal((await names())[0], western);
      assert.match(await innerText(entry, '.encoding'), /\(as chosen\)$/);
      const saved = await download(await entry.$('a[download]'));
      assert.equal(sha256(saved.saved), sha256(programOutput(japanese).file));
    }
    // The list in a zip whose names are in the code page of the Windows
    // that made it, not flagged as UTF-8: Shift_JIS on a Japanese one, IBM
    // PC's (437) on a Western one.
    const [name, nameBytes] = locale === 'ja-JP' ? ['ゲーム.pat', '8351815b8380']
      : ['Café.pat', '43616682'];
    const named = path.join(inputs, name);
    fs.copyFileSync(japanese, named);
    const archive = path.join(inputs, `named-${locale}.zip`);
    fs.writeFileSync(archive, makeZip([{ data: fs.readFileSync(japanese),
      nameBytes: Buffer.concat([Buffer.from(nameBytes, 'hex'), Buffer.from('.pat')]) }]));
    const unzipped = await takeAll(page, [archive]);
    assert.equal(await innerText(unzipped[1], 'h2'), name);
    await checkEntry(unzipped[1], named, { legacy: 'shift_jis' });
    await page.close();
    if (localeBrowser !== browser) await localeBrowser.close();
  }
});

await test('three files at once, and the zip of their cheat files', async () => {
  const page = await openPage();
  const small = generate(300_000, 'small.pat', '7');
  const files = [example, small, outsideAscii];
  const entries = await choose(page, files);
  const expected = [];
  for (let i = 0; i < files.length; ++i) expected.push(await checkEntry(entries[i], files[i]));
  assert.equal(await innerText(page, '#status'), '3 of 3 files converted');

  const zip = await downloadZip(page);
  assert.equal(zip.name, 'cheat-files.zip');
  assert.equal(await innerText(page, '#status'), 'All 3 cheat files are in cheat-files.zip');
  const unpacked = path.join(scratch, 'unpacked');
  assert.deepEqual(unzip(zip.saved, unpacked), expected.map(({ name }) => name));
  for (const { name, file } of expected) {
    assert.equal(sha256(path.join(unpacked, name)), sha256(file), `${name} in the zip`);
  }
  await page.close();
});

await test('two files of the same name, told apart in the list as in the zip', async () => {
  const other = path.join(inputs, 'other');
  fs.mkdirSync(other);
  const same = path.join(other, 'cheats.pat');
  fs.copyFileSync(path.join(inputs, 'western.pat'), same);
  const page = await openPage();
  const [first, second] = await choose(page, [example, same]);
  await checkEntry(first, example);
  await checkEntry(second, same, { name: 'cheats (2).dat' });
  const zip = await downloadZip(page);
  const unpacked = path.join(scratch, 'unpacked-same');
  assert.deepEqual(unzip(zip.saved, unpacked), ['cheats.dat', 'cheats (2).dat']);
  assert.equal(sha256(path.join(unpacked, 'cheats.dat')), sha256(programOutput(example).file));
  assert.equal(sha256(path.join(unpacked, 'cheats (2).dat')), sha256(programOutput(same).file));
  await page.close();
});

await test('a visit: each batch on top, its own status and zip, and the list cleared', async () => {
  const page = await openPage();
  await choose(page, [example, outsideAscii]);
  assert.equal(await innerText(page, '#status'), '2 of 2 files converted');
  assert.ok(await visible(page, '#zip'));
  // What the status line and the zip button show from the next choice on.
  await page.evaluate(() => {
    window.seen = [];
    const status = document.getElementById('status');
    const zip = document.getElementById('zip');
    const note = () => window.seen.push({ status: status.textContent, zip: !zip.hidden });
    new MutationObserver(note).observe(status, { childList: true, characterData: true, subtree: true });
  });
  const [entry] = await choose(page, [several]);
  const { file } = await checkEntry(entry, several);
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen.at(0), { status: 'Converting several-mb.pat\u2026', zip: false });
  const count = records(file, 0).count.toLocaleString('en');
  assert.deepEqual(seen.at(-1),
                   { status: `several-mb.pat converted to several-mb.dat: ${count} cheats`, zip: true });
  // The newest file is at the top, the first batch below it, and the page
  // says each event once.
  assert.deepEqual(await innerTexts(page, '#results h2'),
                   ['several-mb.pat', 'cheats.pat', 'ゲーム ğame.v2.pat']);
  assert.equal(await page.evaluate((said) => document.body.innerText.split(said).length - 1,
                                   seen.at(-1).status), 1);
  assert.equal(await innerText(page, '#zip'), 'Download all 3 cheat files as one zip');

  assert.equal(await innerText(page, '#clear'), 'Clear the list');
  await page.click('#clear');
  assert.equal(await countOf(page, '#results > li'), 0);
  assert.ok(!await visible(page, '#zip'));
  assert.ok(!await visible(page, '#clear'));
  assert.equal(await innerText(page, '#status'), 'The list is cleared');
  // The list starts again: a single file offers no zip, and is not named
  // "(2)" after the cleared list's file of the same name.
  const [again] = await choose(page, [example]);
  await checkEntry(again, example);
  assert.ok(!await visible(page, '#zip'));
  await page.close();
});

// What chtconv --check says of `input`: each finding as { line, column,
// message, kind }, its words read in `codePage` (iconv-lite's name).
function programFindings(input, codePage = 'utf8') {
  const run = spawnSync(program, ['--check', path.basename(input)], { cwd: path.dirname(input) });
  const prefix = `${path.basename(input)}:`;
  return iconv.decode(run.stdout, codePage).split('\n')
    .filter((line) => /^[^:]*:\d+:\d+: /.test(line)).map((line) => {
      const [, number, column, message, kind] =
        line.slice(prefix.length - 1).match(/^:(\d+):(\d+): (.*) \[([a-z0-9-]+)\]$/);
      return { line: Number(number), column: Number(column), message, kind };
    });
}

await test('the findings of chtconv --check beside each file, a byte-order mark and UTF-16', async () => {
  // A list saved with a byte-order mark, with a pair whose "/" was
  // forgotten, a zero byte, a closer with a blank after it and a group the
  // end of the list closed; a list in UTF-16; and the example, which has
  // no findings.
  const flawed = path.join(inputs, 'flawed.pat');
  fs.writeFileSync(flawed, Buffer.from(
    '\xEF\xBB\xBFNOTA-CODE\t- Player\r\nFF0100:0005\t- Infinite lives\r\n' +
    'FF0200:0001\t\\_ Level select\r\nFF0202:0001\t- Level select\r\n' +
    'FF0250:0001\t- Fast\0 run\r\nFF0300:00FF\t|\\ Weapons\r\nFF0302:0001\t| |- x Laser\r\n' +
    'FF0308:0004\t|/ \r\nFF0400:0009\t- Max health\r\n', 'latin1'));
  const utf16 = path.join(inputs, 'utf16.pat');
  fs.writeFileSync(utf16, Buffer.from('\uFEFFFF0100:0005\t- Infinite lives\r\n', 'utf16le'));
  const want = programFindings(flawed);
  assert.ok(want.length >= 4, JSON.stringify(want));
  assert.deepEqual(programFindings(example), []);

  const page = await openPage();
  const [withFindings, refused, clean] = await choose(page, [flawed, utf16, example]);
  await checkEntry(withFindings, flawed);
  const shown = await withFindings.$$eval('.notes li', (items) => items.map((li) => ({
    line: li.querySelector('.line').textContent, text: li.querySelector('code').textContent,
    message: li.childNodes[1].textContent, kind: li.querySelector('.kind').textContent,
    mend: /^Mend: \S/.test(li.querySelector('.mend').textContent),
  })));
  const lines = fs.readFileSync(flawed, 'latin1').replace(/^\xEF\xBB\xBF/, '').split('\r\n');
  assert.deepEqual(shown, want.map(({ line, column, message, kind }) => ({
    line: `Line ${line}, column ${column}: `, message, text: lines[line - 1], kind: ` [${kind}]`,
    mend: true,
  })));
  assert.match(await innerText(withFindings, '.notes > p'),
               new RegExp(`^${want.length} findings: `));
  assert.equal(await innerText(refused, '.error'),
               'Error reading: UTF-16 text, save it as ANSI or UTF-8');
  assert.equal(await countOf(refused, 'a'), 0);
  await checkEntry(clean, example);
  assert.equal(await innerText(clean, '.notes'), '');
  await page.close();
});

await test('findings quote the list in its encoding, and change with it', async () => {
  // A German list saved as Windows-1252, a line of which lacks its marker:
  // its first word is taken as the marker, and the finding quotes the name
  // after it, with umlauts.
  const german = path.join(inputs, 'german.pat');
  const line = '7E0DBE:09\tUnendliche Größe';
  fs.writeFileSync(german,
                   iconv.encode(`FF0100:0005\t- Unendliche Leben\r\n${line}\r\n`, 'cp1252'));
  const [want] = programFindings(german, 'cp1252');
  assert.match(want.message, /^the word "Unendliche" was taken as the marker .* "Größe"$/);

  const page = await openPage();
  const [entry] = await choose(page, [german]);
  await checkEntry(entry, german);
  const shown = () => entry.$$eval('.notes li', (items) => items.map((li) => ({
    message: li.childNodes[1].textContent, text: li.querySelector('code').textContent,
  })));
  assert.deepEqual(await shown(), [{ message: want.message, text: line }]);
  // Read in another encoding, chosen for the file, the findings too.
  await (await entry.$('.encoding label select')).select('windows-1251');
  const cyrillic = (text) => iconv.decode(iconv.encode(text, 'cp1252'), 'cp1251');
  assert.deepEqual(await shown(), [{ message: cyrillic(want.message), text: cyrillic(line) }]);
  assert.match(cyrillic(want.message), /"GrцЯe"$/);
  await page.close();
});

await test('a file the browser cannot read shows its error, and the next file converts', async () => {
  // The file is removed while the list before it converts: by the time the
  // worker comes to it, the browser can't read it. That list is large, so
  // that it is still converting when the file goes, however busy the
  // machine.
  const gone = path.join(inputs, 'gone.pat');
  fs.copyFileSync(example, gone);
  const slow = generate(60_000_000, 'slow.pat');
  const page = await openPage();
  const chosen = choose(page, [slow, gone, example]);
  await page.waitForSelector('#results > li:nth-child(3)');
  fs.rmSync(gone);
  const [first, failed, converted] = await chosen;
  assert.equal(await countOf(first, '.error'), 0);
  assert.equal(await countOf(first, 'a[download]'), 1);
  // With the browser's reason, in its words (Chromium's and WebKit's a
  // DOMException's name and message, Firefox's an error code).
  const said = await innerText(failed, '.error');
  assert.match(said, /^Error reading: \S/);
  console.log(`the removed file: ${said}`);
  assert.equal(await countOf(failed, 'a'), 0);
  await checkEntry(converted, example);
  assert.equal(await innerText(page, '#status'),
               '2 of 3 files converted; 1 could not be: see below');
  await page.close();
});

await test('a list that needs more memory than the page may take', async () => {
  // The test build's converter may take 16 MiB; a line of 24 MiB can't be
  // held. The next file converts in the same visit.
  const long = path.join(inputs, 'long-line.pat');
  fs.writeFileSync(long, Buffer.concat([Buffer.from('FF0100:0005\t- '), Buffer.alloc(24 << 20, 'x'),
                                        Buffer.from('\r\n')]));
  const page = await openPage({ file: lowMemoryPagePath });
  const [failed, converted] = await choose(page, [long, example]);
  assert.equal(await innerText(failed, '.error'), 'Error reading: out of memory');
  await checkEntry(converted, example);
  await page.close();
  fs.rmSync(long);
});

await test('a converter that cannot start says so', async () => {
  // The page with its WebAssembly spoilt: the worker's code, which no hash
  // covers, is changed, and the page's own script is as built.
  const spoilt = path.join(scratch, 'spoilt.html');
  fs.writeFileSync(spoilt, fs.readFileSync(pagePath, 'utf8')
    .replace('"AGFzbQ', '"AAAAAA'));
  pageUrls.add(pathToFileURL(spoilt).href);
  const page = await openPage({ file: spoilt, ready: false });
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'broken');
  assert.match(await innerText(page, '#status'), /^The converter could not start: .*CompileError/);
  await page.close();
});

await test('the encoding of names not in UTF-8, found from a list in each, in an English browser', async () => {
  // Cheat names in the language of each encoding of the page's choice,
  // written as a Windows in that language writes them.
  const names = {
    'shift_jis': ['cp932', ['無限ライフ', '最強武器', 'ステージセレクト', '所持金最大', '敵が動かない']],
    'gbk': ['gbk', ['无限生命', '最大金钱', '关卡选择', '无敌模式', '满血']],
    'big5': ['cp950', ['無限生命', '最大金錢', '關卡選擇', '無敵模式', '滿血']],
    'euc-kr': ['cp949', ['무한 생명', '최대 돈', '스테이지 선택', '무적 모드']],
    'windows-1251': ['cp1251', ['Бесконечные жизни', 'Максимум денег', 'Выбор уровня']],
    'windows-1253': ['cp1253', ['Άπειρες ζωές', 'Μέγιστα χρήματα', 'Επιλογή πίστας']],
    'windows-1250': ['cp1250', ['Nieskończone życie', 'Wybór poziomu', 'Nekonečné životy']],
    'windows-1254': ['cp1254', ['Sonsuz can', 'Seviye seçimi', 'Ölümsüzlük', 'Sınırsız güç']],
    'windows-1252': ['cp1252', ['Vies infinies', 'Sélection du niveau', 'Maximale Größe']],
    'windows-1255': ['cp1255', ['חיים אינסופיים', 'בחירת שלב', 'כסף מקסימלי']],
    'windows-1256': ['cp1256', ['حياة لا نهائية', 'اختيار المرحلة', 'أقصى مال']],
    'windows-874': ['cp874', ['ชีวิตไม่จำกัด', 'เลือกด่าน', 'เงินสูงสุด']],
    'windows-1257': ['cp1257', ['Begalinės gyvybės', 'Lygio pasirinkimas',
                                'Nemirtingumas, šūviai']],
  };
  const run = spawnSync('python3', ['-c', `
import base64, json, sys
names = json.loads(sys.argv[1])
def encoded(codec, texts):
    lines = "".join("FF%04X:0001\\t- %s\\r\\n" % (i, name) for i, name in enumerate(texts))
    return base64.b64encode(lines.encode(codec)).decode()
print(json.dumps({key: encoded(codec, texts) for key, (codec, texts) in names.items()}))`,
  JSON.stringify(names)], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  // The page's module, in a blank page of the browser, whose decoders it uses.
  const page = await browser.newPage();
  const found = await page.evaluate(`${bundledModule('encoding.js', 'encoding')};
    Object.fromEntries(Object.entries(${run.stdout}).map(([key, base64]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      return [key, encoding.guessLegacyEncoding(encoding.linesNotUtf8(bytes), 'en-US').encoding];
    }))`);
  assert.deepEqual(found, Object.fromEntries(Object.keys(names).map((key) => [key, key])));
  await page.close();
});

// Each list's names as the page shows them, its encoding found in the
// browser (the page's module, in a blank page, with the browser's
// decoders), with the browser's language each of `tags`: lists are
// { base64, tags }.
async function namesShown(lists) {
  const page = await browser.newPage();
  const shown = await page.evaluate(`${bundledModule('encoding.js', 'encoding')};
    (${JSON.stringify(lists)}).map(({ base64, tags }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const lines = encoding.linesNotUtf8(bytes);
      return tags.map((tag) => {
        const label = encoding.guessLegacyEncoding(lines, tag).encoding;
        return new TextDecoder(label).decode(bytes).split('\\r\\n').filter(Boolean)
          .map((line) => line.slice(line.indexOf('- ') + 2));
      });
    })`);
  await page.close();
  return shown;
}

// A list of `names` as a Windows in the list's language writes it, in
// `encoding` (windows-1258: the tone marks its letters lack after them):
// what the page should show, and the list's bytes.
function windowsList(names, encoding) {
  const codePage = kWindowsCodePage[encoding];
  const written = names.map((name) => asWindowsWrites(name, codePage));
  const text = written.map((name, i) => `FF${String(i).padStart(4, '0')}:0001\t- ${name}\r\n`);
  return { written, base64: iconv.encode(text.join(''), codePage).toString('base64') };
}

await test('the encoding of short lists, told by a letter or two, in an English browser and their own', async () => {
  // Lists of a name or two in the encodings whose letters other encodings
  // read as letters too. Where two encodings show a list alike (Estonian's
  // "õ" is windows-1252's too), either is right.
  const cases = [
    ['windows-1250', 'cs', ['Nekonečné životy']], ['windows-1250', 'pl', ['Nieśmiertelność']],
    ['windows-1250', 'hu', ['Végtelen lőszer']], ['windows-1250', 'ro', ['Bani la maxim', 'Săritură']],
    ['windows-1250', 'sq', ['Jetë e pafundme']], ['windows-1251', 'mk', ['Ѕвезда']],
    ['windows-1254', 'tr', ['Sınırsız can']], ['windows-1254', 'tr', ['Ağır silahlar']],
    ['windows-1254', 'tr', ['İksir']], ['windows-1256', 'fa', ['کليد']],
    ['windows-1255', 'he', ['חיים אינסופיים']], ['windows-1257', 'lt', ['Begalinės gyvybės']],
    ['windows-1257', 'lv', ['Bezgalīgs laiks']], ['windows-1257', 'et', ['Lõputud elud']],
    ['windows-1258', 'vi', ['Mạng vô hạn']], ['windows-1258', 'vi', ['Đi xuyên tường']],
    ['shift_jis', 'ja', ['無敵']],
  ];
  const lists = cases.map(([encoding, language, names]) => windowsList(names, encoding));
  const shown = await namesShown(cases.map(([, language], i) =>
    ({ base64: lists[i].base64, tags: ['en-US', language] })));
  assert.deepEqual(shown, lists.map(({ written }) => [written, written]));
});

await test('Spanish, Italian, Portuguese, Dutch and Lithuanian lists of 1, 3, 10 and 50 names, in an English browser and their own', async () => {
  // Names of the letters that other code pages have at the same byte: "ñ"
  // is windows-1250's "ń", "è" its "č", "ù" its "ů", "ã" its "ă", "ë"
  // windows-1257's "ė"; Lithuanian's "ą" is windows-1251's "А". A list of
  // N names is N of its language's, in turn, from the second.
  const languages = {
    es: ['windows-1252', ['Vida infinita', 'Daño x4', 'Montaña secreta', 'Munición máxima',
                          'Salto más alto', 'Energía infinita', 'Todos los niveles',
                          'Pequeño y rápido', 'Vida máx', 'Cañón láser', 'Sin enemigos']],
    it: ['windows-1252', ['Vite infinite', 'Velocità più alta', 'Più munizioni', 'Tutte le città',
                          'Energia già carica', 'Nemici più deboli', 'Salto più lungo',
                          'Chiave della città', 'Caffè infinito', 'Livello']],
    pt: ['windows-1252', ['Vidas infinitas', 'Poção máxima', 'Munição infinita', 'Coração cheio',
                          'Nível final', 'Não morre', 'Dinheiro máximo', 'Invencível',
                          'Missão completa', 'Todas as opções', 'Mãos de ferro']],
    nl: ['windows-1252', ['Oneindig leven', 'Coördinaten opslaan', 'Maximaal geld', 'Geen schade',
                          'Ideeën voor later', 'Reünie', 'België level', 'Financiële hulp',
                          'Hoog springen', 'Onsterfelijk']],
    lt: ['windows-1257', ['Ąžuolo skydas', 'Begalinė gyvybė', 'Daugiausia pinigų',
                          'Priešai nepuola', 'Visi ginklai', 'Šuolis aukštyn', 'Nemirtingumas',
                          'Įveikti bosą', 'Ūkis atrakintas', 'Žemėlapis']],
  };
  const cases = [];
  for (const [language, [encoding, names]] of Object.entries(languages)) {
    for (const size of [1, 3, 10, 50]) {
      const list = windowsList(Array.from({ length: size },
                                          (_, i) => names[(1 + i) % names.length]), encoding);
      cases.push({ ...list, tags: ['en-US', language] });
    }
  }
  const shown = await namesShown(cases.map(({ base64, tags }) => ({ base64, tags })));
  assert.deepEqual(shown, cases.map(({ written }) => [written, written]));
});

await test('a picture and a zip of three lists dropped together', async () => {
  // The zip as players download it: lists in folders, two of one name, a
  // readme and a picture beside them.
  const picture = path.join(inputs, 'screenshot.png');
  fs.writeFileSync(picture, Buffer.concat([Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'),
                                           Buffer.alloc(64, 7)]));
  const zipped = generate(200_000, 'zipped.pat', '5');
  const archive = path.join(inputs, 'cheats.zip');
  const run = spawnSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    archive.write(sys.argv[2], "game/cheats.pat")
    archive.writestr("game/readme.txt", "Unpack, then convert.\\r\\n")
    archive.write(sys.argv[3], "other game/cheats.pat")
    archive.write(sys.argv[4], "cover.png")
    archive.write(sys.argv[5], "large/zipped.pat")`, archive, example, japanese, picture, zipped]);
  assert.equal(run.status, 0, String(run.stderr));

  const page = await openPage();
  const entries = await takeAll(page, [picture, archive], { dropped: true });
  assert.deepEqual(await headingsAndFailures(page), [
    ['screenshot.png', 'not a PAT list'], ['cheats.zip', null], ['cheats.pat', null],
    ['cheats.pat', null], ['zipped.pat', null]]);
  assert.equal(await countOf(entries[0], 'a'), 0);
  assert.equal(await innerText(entries[1], '.result'),
               '3 PAT lists in this zip, each shown below');
  assert.equal(await innerText(entries[1], '.passed'),
               'Passed over, not PAT lists: game/readme.txt, cover.png');
  const expected = [await checkEntry(entries[2], example),
                    await checkEntry(entries[3], japanese, { name: 'cheats (2).dat',
                                                             legacy: 'shift_jis' }),
                    await checkEntry(entries[4], zipped)];
  assert.equal(await innerText(entries[3], '.from'), 'from cheats.zip');
  assert.equal(await innerText(page, '#status'),
               '3 of 4 files converted; 1 could not be: see below');
  assert.equal(await innerText(page, '#taken'),
               'Taken: 2 files (screenshot.png, cheats.zip)');

  const zip = await downloadZip(page);
  const unpacked = path.join(scratch, 'unpacked-dropped');
  assert.deepEqual(unzip(zip.saved, unpacked), ['cheats.dat', 'cheats (2).dat', 'zipped.dat']);
  for (const [i, name] of ['cheats.dat', 'cheats (2).dat', 'zipped.dat'].entries()) {
    assert.equal(sha256(path.join(unpacked, name)), sha256(expected[i].file), name);
  }
  await page.close();
});

await test('files that are no list, a cheat file and an empty list, each with its word', async () => {
  const inputOf = (name, bytes) => {
    const file = path.join(inputs, name);
    fs.writeFileSync(file, bytes);
    return file;
  };
  const exampleBytes = fs.readFileSync(example);
  const notList = 'not a PAT list';
  const cases = [
    ['photo.jpg', Buffer.from('ffd8ffe000104a46494600010100', 'hex'), notList],
    ['manual.pdf', Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n', 'latin1'), notList],
    ['setup.exe', Buffer.concat([Buffer.from('MZ\x90'), Buffer.alloc(61), Buffer.from('PE')]),
     notList],
    ['cheats.7z', Buffer.from('377abcaf271c000427a3', 'hex'), notList],
    ['cheats.pat.gz', gzipSync(exampleBytes), notList],
    // A save state: binary, with runs of zero bytes.
    ['game.sav', Buffer.from(Array.from({ length: 4096 }, (_, i) => (i % 7 ? 0 : i & 0xff))),
     notList],
    // UTF-16 without a byte-order mark: refused with the program's words.
    ['unicode.pat', Buffer.from('FF0100:0005\t- Infinite lives\r\n', 'utf16le'),
     'Error reading: UTF-16 text, save it as ANSI or UTF-8'],
    ['download.pat', Buffer.from('<!DOCTYPE html>\n<html><head><title>Cheats</title>'), notList],
    ['cheats.dat', fs.readFileSync(programOutput(example).file), 'already a Tavrin cheat file'],
  ].map(([name, bytes, word]) => [inputOf(name, bytes), word]);
  const empty = inputOf('empty.pat', Buffer.alloc(0));

  const page = await openPage();
  const entries = await takeAll(page, [...cases.map(([file]) => file), empty]);
  assert.deepEqual(await headingsAndFailures(page), [
    ...cases.map(([file, word]) => [path.basename(file), word]), ['empty.pat', null]]);
  for (let i = 0; i < cases.length; ++i) assert.equal(await countOf(entries[i], 'a'), 0);
  // An empty list says so, and its cheat file is the program's (empty).
  const last = entries[cases.length];
  const { file } = await checkEntry(last, empty);
  assert.equal(fs.statSync(file).size, 0);
  assert.equal(await innerText(last, '.warning'), 'no cheats in this list');
  assert.equal(await innerText(page, '#status'),
               `1 of ${cases.length + 1} files converted; ${cases.length} could not be: see below`);
  const [single] = await choose(page, [empty]);
  assert.equal(await innerText(page, '#status'),
               'empty.pat converted to empty (2).dat: no cheats in this list');
  assert.equal(await innerText(single, '.warning'), 'no cheats in this list');
  await page.close();
});

await test('a list with 150 findings: the first shown, all of them readable', async () => {
  // A named cheat, then 150 lines that hold only a code: each a finding.
  const many = path.join(inputs, 'many-findings.pat');
  const lines = ['FF0100:0005\t- Infinite lives'];
  for (let i = 0; i < 150; ++i) lines.push(`FF${(0x1000 + i).toString(16).toUpperCase()}:0001`);
  fs.writeFileSync(many, lines.join('\r\n') + '\r\n');
  const want = programFindings(many);
  assert.equal(want.length, 150);

  const page = await openPage();
  const [entry] = await choose(page, [many]);
  await checkEntry(entry, many);
  const shown = () => entry.$$eval('.notes li', (items) => items.map((li) => ({
    line: li.querySelector('.line').textContent, message: li.childNodes[1].textContent,
  })));
  const all = want.map(({ line, column, message }) => ({ line: `Line ${line}, column ${column}: `,
                                                         message }));
  assert.deepEqual(await shown(), all.slice(0, 10));
  const more = await entry.$('.notes summary');
  assert.equal(await more.evaluate((summary) => summary.innerText), 'Show the other 140 findings');
  await more.click();
  // The rest are made when the control opens (its toggle event).
  await page.waitForFunction((li) => li.querySelectorAll('.notes li').length === 150, {}, entry);
  assert.deepEqual(await shown(), all);
  await page.close();
});

await test('a batch of eight: the status line and the zip button stay in view', async () => {
  const files = [];
  for (let i = 0; i < 8; ++i) {
    files.push(generate(20_000 + 5_000 * i, `batch-${i + 1}.pat`, String(20 + i)));
  }
  const page = await openPage();
  const entries = await choose(page, files);
  await page.waitForFunction(
    () => document.getElementById('status').textContent === '8 of 8 files converted');
  // The list went on below the window, which followed it down; the bar
  // with the status line and the buttons is still at its top, and the
  // newest file is in view below the bar.
  const view = await page.evaluate(() => {
    const box = (id) => {
      const { top, bottom, height } = document.getElementById(id).getBoundingClientRect();
      return { top, bottom, height };
    };
    const newest = document.querySelectorAll('#results > li')[7].getBoundingClientRect();
    return { scrollY, height: innerHeight, status: box('status'), zip: box('zip'), bar: box('bar'),
             newestTop: newest.top };
  });
  assert.ok(view.scrollY > 500, JSON.stringify(view));
  for (const name of ['status', 'zip']) {
    assert.ok(view[name].top >= 0 && view[name].bottom <= view.height && view[name].height > 0,
              `${name}: ${JSON.stringify(view)}`);
  }
  assert.ok(view.newestTop >= view.bar.bottom - 1 && view.newestTop < view.height,
            JSON.stringify(view));
  assert.ok(await visible(page, '#zip'));
  assert.equal(await innerText(page, '#zip'), 'Download all 8 cheat files as one zip');
  for (const [i, file] of files.entries()) await checkEntry(entries[i], file);
  const shot = path.join(scratch, 'batch-of-eight.png');
  await page.screenshot({ path: shot });
  console.log(`screenshot: ${shot}`);
  await page.close();
});

await test('slices of a file, chunks of a cheat file and zip entries crossed by small files', async () => {
  // The test build reads files in slices of 4,099 bytes, keeps cheat files
  // in chunks of 5,003 and takes zip entries of up to 1 MiB: lists about
  // and across those sizes, in a zip stored and deflated too.
  const sizes = [100, 4_098, 4_099, 4_100, 5_003, 8_198, 12_300, 70_000];
  const lists = sizes.map((size, i) => generate(size, `sized-${size}.pat`, String(40 + i)));
  const large = generate(1_200_000, 'too-large.pat', '49');
  const archive = path.join(inputs, 'sized.zip');
  const run = spawnSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.write(sys.argv[2], "stored.pat", zipfile.ZIP_STORED)
    archive.write(sys.argv[2], "deflated.pat", zipfile.ZIP_DEFLATED)
    archive.write(sys.argv[3], "too-large.pat", zipfile.ZIP_DEFLATED)
    archive.write(sys.argv[4], "after.pat", zipfile.ZIP_DEFLATED)`,
  archive, lists.at(-1), large, lists[3]]);
  assert.equal(run.status, 0, String(run.stderr));

  const page = await openPage({ file: smallSizesPagePath });
  const entries = await takeAll(page, [...lists, archive]);
  const checked = [];
  for (const [i, file] of lists.entries()) {
    checked.push(await checkEntry(entries[i], file));
    // The worker's account: a read a slice, a Blob a chunk.
    const { reads, chunks } = JSON.parse(await entries[i].evaluate((li) => li.dataset.times));
    assert.equal(reads, Math.ceil(fs.statSync(file).size / 4099), file);
    assert.equal(chunks, Math.ceil(fs.statSync(checked.at(-1).file).size / 5003), file);
  }
  const zipAt = lists.length;
  assert.deepEqual((await headingsAndFailures(page)).slice(zipAt), [
    ['sized.zip', null], ['stored.pat', null], ['deflated.pat', null],
    ['too-large.pat', 'Error reading: out of memory'], ['after.pat', null]]);
  // Named after their own files; their bytes, as the lists', are checked in
  // the zip of them all, read back in small slices. (Chromium drops the
  // eleventh of a page's downloads in quick succession: here the zip is the
  // ninth.)
  const members = [[1, lists.at(-1), 'stored.dat'], [2, lists.at(-1), 'deflated.dat'],
                   [4, lists[3], 'after.dat']];
  for (const [offset, file, name] of members) {
    assert.equal(await entries[zipAt + offset].$eval('a[download]',
                                                     (link) => link.getAttribute('download')), name);
    checked.push({ name, file: programOutput(file).file });
  }
  const zip = await downloadZip(page);
  const unpacked = path.join(scratch, 'unpacked-sized');
  assert.deepEqual(unzip(zip.saved, unpacked), checked.map(({ name }) => name));
  for (const { name, file } of checked) {
    assert.equal(sha256(path.join(unpacked, name)), sha256(file), name);
  }
  await page.close();
});

await test('hostile zips: each fails beside it, and the page goes on', async () => {
  const exampleBytes = fs.readFileSync(example);
  const japaneseBytes = fs.readFileSync(japanese);
  const zipOf = (name, bytes) => {
    const file = path.join(inputs, name);
    fs.writeFileSync(file, bytes);
    return file;
  };
  const good = zipOf('good.zip', makeZip([{ name: 'a.pat', data: exampleBytes }]));
  const broken = 'Error reading: the zip is broken';
  const bomb = Buffer.from('FF0100:0005\t- Infinite lives\r\n'.repeat(400_000));
  // Each zip, and the heading and failure of its entry and its lists'.
  const cases = [
    [zipOf('cut-short.zip', fs.readFileSync(good).subarray(0, 60)), [['cut-short.zip', broken]]],
    [zipOf('locked.zip', makeZip([{ name: 'locked.pat', data: exampleBytes, flags: 1 }])),
     [['locked.zip', null], ['locked.pat', 'Error reading: it is encrypted in the zip: ' +
                                          'unpack the zip with its password, then drop the list']]],
    [zipOf('bzip2.zip', makeZip([{ name: 'packed.pat', data: exampleBytes, method: 12 }])),
     [['bzip2.zip', null], ['packed.pat', 'Error reading: it is packed in a way this page can\'t ' +
                                          'unpack: unpack the zip, then drop the list']]],
    [zipOf('bad-sum.zip', makeZip([{ name: 'spoilt.pat', data: exampleBytes, crc: 1234 }])),
     [['bad-sum.zip', null], ['spoilt.pat', broken]]],
    // Unpacks to 12 MB where it says 100 bytes; says 5 GiB.
    [zipOf('lying.zip', makeZip([{ name: 'lying.pat', data: bomb, size: 100 }])),
     [['lying.zip', null], ['lying.pat', broken]]],
    [zipOf('bomb.zip', makeZip([{ name: 'bomb.pat', data: bomb, zip64Size: 5 * 2 ** 30 }])),
     [['bomb.zip', null], ['bomb.pat', 'Error reading: out of memory']]],
    [zipOf('nested.zip', makeZip([{ name: 'nested.pat', data: fs.readFileSync(good) }])),
     [['nested.zip', null], ['nested.pat', 'not a PAT list']]],
    [zipOf('no-lists.zip', makeZip([{ name: 'cheats.dat', data: exampleBytes },
                                    { name: 'notes.doc', data: Buffer.from('notes') }])),
     [['no-lists.zip', 'no PAT list in this zip']]],
    // Written in one pass: each entry's sizes after its data.
    [zipOf('streamed.zip', makeZip([{ name: 'cheats.pat', data: exampleBytes, descriptor: true },
                                    { name: 'japanese.pat', data: japaneseBytes,
                                      descriptor: true }])),
     [['streamed.zip', null], ['cheats.pat', null], ['japanese.pat', null]]],
  ];
  const page = await openPage();
  const entries = await takeAll(page, [...cases.map(([file]) => file), example]);
  const outcomes = await headingsAndFailures(page);
  assert.deepEqual(outcomes, [...cases.flatMap(([, expected]) => expected), ['cheats.pat', null]]);
  const links = await page.$$eval('#results a[download]', (all) =>
    all.map((link) => link.getAttribute('download')));
  assert.deepEqual(links, ['cheats.dat', 'japanese.dat', 'cheats (2).dat']);
  const total = entries.length;
  await checkEntry(entries[total - 3], example);
  await checkEntry(entries[total - 2], japanese, { legacy: 'shift_jis' });
  await checkEntry(entries[total - 1], example, { name: 'cheats (2).dat' });
  const noLists = entries[outcomes.findIndex(([heading]) => heading === 'no-lists.zip')];
  assert.equal(await innerText(noLists, '.passed'),
               'Passed over, not PAT lists: cheats.dat, notes.doc');
  await page.close();
});

await test(`the page's time for a generated ${largeBytes / 1e6} MB list`, async () => {
  const large = generate(largeBytes, 'large.pat');
  const page = await openPage();
  const start = Date.now();
  const chosen = choose(page, [large]);
  // The page stays free to show the conversion going on (a list of a few
  // slices may be done before it shows).
  const seen = await page.waitForFunction(() => {
    if (document.querySelector('#results progress')?.value > 0) return 'progress';
    return document.querySelector('#results a[download], #results .error') ? 'done' : false;
  }, { polling: 50, timeout: 600_000 });
  if (largeBytes >= 50e6) assert.equal(await seen.jsonValue(), 'progress');
  const [entry] = await chosen;
  const pageMs = Date.now() - start;
  const expected = await checkEntry(entry, large);
  const again = [programOutput(large), programOutput(large)];
  const programMs = Math.min(expected.ms, ...again.map(({ ms }) => ms));
  console.log(`${largeBytes / 1e6} MB list: the page ${pageMs} ms (choosing the file to its ` +
              `link), the Linux program ${programMs.toFixed(0)} ms (best of 3), ` +
              `${(pageMs / programMs).toFixed(1)} times as long`);
  await page.close();
  for (const { file } of [expected, ...again]) fs.rmSync(path.dirname(file), { recursive: true });
  fs.rmSync(large);
});

await test('no request of any kind, no refusal or error in the console', async () => {
  assert.deepEqual(requests, []);
  assert.deepEqual(problems, []);
});

await browser.close();
const failed = cases.filter((line) => line.startsWith('FAIL'));
console.log(`${cases.length - failed.length} of ${cases.length} cases passed`);
process.exit(failed.length ? 1 : 0);
