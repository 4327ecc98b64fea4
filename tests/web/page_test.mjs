// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core. The page is the built chtconv.html, opened from disk
// (file://) as a player opens it with a double-click. Every request the
// browser makes but the page's own file and the blob: addresses the page
// makes for its worker and downloads is counted, and every request to a
// network is refused: there must be none. Files are chosen through the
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
// Environment: CHTCONV_PAGE (the built page), CHTCONV_LOW_MEMORY_PAGE (the
// test build whose converter may take 16 MiB), CHTCONV_PROGRAM (the Linux
// program), CHTCONV_EXAMPLES, CHTCONV_GENERATE (bench/generate_pat.py),
// CHTCONV_TEST_DIR (scratch; the screenshot lands here), CHROMIUM (default
// /usr/bin/chromium), CHTCONV_WEB_LARGE_BYTES (default 100000000).

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const env = (name, fallback) => {
  const value = process.env[name] ?? fallback;
  if (value === undefined) throw new Error(`${name} is not set`);
  return value;
};
const pagePath = env('CHTCONV_PAGE');
const lowMemoryPagePath = env('CHTCONV_LOW_MEMORY_PAGE');
const program = env('CHTCONV_PROGRAM');
const examples = env('CHTCONV_EXAMPLES');
const generator = env('CHTCONV_GENERATE');
const scratch = env('CHTCONV_TEST_DIR');
const chromiumPath = env('CHROMIUM', '/usr/bin/chromium');
const largeBytes = Number(env('CHTCONV_WEB_LARGE_BYTES', '100000000'));
const benchMode = env('CHTCONV_WEB_BENCH', '') === '1';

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

const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  // Chromium's sandbox can't start as root, as in a CI container.
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});

// Every request but the page's own file and blob: addresses is counted,
// and any to a network refused; the Content-Security-Policy must refuse
// nothing the page does, and no script may fail.
const pageUrls = new Set([pagePath, lowMemoryPagePath].map((file) => pathToFileURL(file).href));
const requests = [];
const problems = [];
async function newContext(options = {}) {
  const context = await browser.newContext({
    acceptDownloads: true, viewport: { width: 900, height: 700 }, deviceScaleFactor: 1, ...options,
  });
  context.on('request', (request) => {
    const url = request.url();
    if (!pageUrls.has(url) && !url.startsWith('blob:')) requests.push(url);
  });
  await context.route(/^(https?|wss?|ftp):/, (route) => route.abort('blockedbyclient'));
  return context;
}
const context = await newContext();

// `failing`: a page made to fail, whose errors are its own; a refusal by
// the Content-Security-Policy still counts.
function watch(page, failing = false) {
  const onConsole = (message) => {
    const refused = /Content.Security.Policy/i.test(message.text());
    if (refused || (message.type() === 'error' && !failing)) problems.push(message.text());
  };
  page.on('console', onConsole);
  page.on('worker', (worker) => worker.on('console', onConsole));
  page.on('pageerror', (error) => { if (!failing) problems.push(String(error)); });
  page.on('websocket', (socket) => requests.push(socket.url()));
}

// Opens the page from disk and waits until its converter is ready.
async function openPage({ file = pagePath, within = context, ready = true } = {}) {
  const page = await within.newPage();
  watch(page, !ready);
  await page.goto(pathToFileURL(file).href);
  if (ready) await page.waitForFunction(() => document.body.dataset.ready, null, { timeout: 60_000 });
  return page;
}

// Chooses `files` through the file input and waits for each to show its
// cheat file or its error: the entries in the order of the files (a new
// batch goes to the top of the list).
async function choose(page, files) {
  const done = () => page.locator('#results > li').filter({ has: page.locator('a[download], .error') }).count();
  const before = await done();
  await page.getByLabel('Choose PAT files').setInputFiles(files);
  await page.waitForFunction(
    (n) => [...document.querySelectorAll('#results > li')]
      .filter((li) => li.querySelector('a[download], .error')).length === n,
    before + files.length, { timeout: 600_000, polling: 50 });
  const items = page.locator('#results > li');
  const entries = [];
  for (let i = 0; i < files.length; ++i) entries.push(items.nth(i));
  return entries;
}

// The zip of the list's cheat files, through its button.
async function downloadZip(page) {
  const button = page.locator('#zip');
  await button.waitFor({ state: 'visible' });
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 600_000 }),
                                    button.click()]);
  const saved = path.join(scratch, `download-${++downloads}`);
  await file.saveAs(saved);
  await file.delete();
  return { name: file.suggestedFilename(), saved };
}

let downloads = 0;
async function download(link) {
  const [file] = await Promise.all([link.page().waitForEvent('download'), link.click()]);
  const saved = path.join(scratch, `download-${++downloads}`);
  await file.saveAs(saved);
  await file.delete();
  return { name: file.suggestedFilename(), attribute: await link.getAttribute('download'), saved };
}

// The entry of `input` gives the program's cheat file: same name, same
// bytes, the number of cheats and the first of them.
// `name` is the name in the list where it differs from the program's (a
// second file of one name); `legacy` the encoding of names not in UTF-8.
async function checkEntry(entry, input, { name, legacy } = {}) {
  const expected = programOutput(input);
  const link = entry.locator('a[download]');
  assert.equal(await link.count(), 1, `${input}: ${await entry.innerText()}`);
  const got = await download(link);
  assert.equal(got.attribute, name ?? expected.name, `${input}: the download's name`);
  assert.equal(got.name, name ?? expected.name, `${input}: the name the browser saves it under`);
  assert.equal(sha256(got.saved), sha256(expected.file), `${input}: the bytes`);
  fs.rmSync(got.saved);

  const want = records(expected.file, 5, legacy);
  const text = await entry.innerText();
  assert.match(text, new RegExp(`: ${want.count.toLocaleString('en')} cheats?\\b`), text);
  const rows = await entry.locator('tbody tr').evaluateAll((trs) =>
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
  assert.equal(await page.locator('#status').innerText(), 'Ready');
  // The file picker is the first stop of the keyboard.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'files');
  const [entry] = await choose(page, [example]);
  await checkEntry(entry, example);
  assert.equal(await page.locator('#status').innerText(), 'cheats.pat converted to cheats.dat: 6 cheats');
  assert.ok(await page.locator('#zip').isHidden(), 'a zip of one file is offered');
  const shot = path.join(scratch, 'web-page.png');
  await page.screenshot({ path: shot, fullPage: true });
  console.log(`screenshot: ${shot}`);
  await page.close();
});

await test('a file dropped on the page', async () => {
  const dropped = path.join(inputs, 'dropped.pat');
  fs.copyFileSync(example, dropped);
  const page = await openPage();
  const dataTransfer = await page.evaluateHandle((base64) => {
    const transfer = new DataTransfer();
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    transfer.items.add(new File([bytes], 'dropped.pat'));
    return transfer;
  }, fs.readFileSync(dropped).toString('base64'));
  await page.dispatchEvent('#drop', 'drop', { dataTransfer });
  await page.locator('#results > li a[download]').waitFor();
  await checkEntry(page.locator('#results > li').first(), dropped);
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
  const rows = await entry.locator('tbody td').allInnerTexts();
  assert.equal(rows[0], 'Caf\u00e9 cr\u00e8me');
  assert.equal(rows[2], 'x' + '\u00e9'.repeat(99) + '\u2026');
  assert.match(rows[5], /^FF0300:00FF, FF0302:0001, .*\u2026$/);
  await page.close();
});

await test('a list in Shift_JIS, in a browser whose language is Japanese', async () => {
  // Names as a Japanese Windows writes them; one of them cut inside a
  // two-byte character.
  const japanese = path.join(inputs, 'japanese.pat');
  const run = spawnSync('python3', ['-c', `
import sys
lines = ["FF0100:0005\\t- 無限ライフ", "FF0200:0001\\t\\\\_ ステージセレクト", "FF0202:0001\\t/ - ステージセレクト",
         "FF0300:0001\\t- x" + "あ" * 120]
open(sys.argv[1], "wb").write("".join(line + "\\r\\n" for line in lines).encode("shift_jis"))`,
  japanese]);
  assert.equal(run.status, 0, String(run.stderr));
  const japaneseContext = await newContext({ locale: 'ja-JP' });
  const page = await openPage({ within: japaneseContext });
  assert.equal(await page.locator('#encoding').inputValue(), 'shift_jis');
  const [entry] = await choose(page, [japanese]);
  await checkEntry(entry, japanese, { legacy: 'shift_jis' });
  const names = () => entry.locator('tbody td:first-child').allInnerTexts();
  assert.deepEqual(await names(),
                   ['無限ライフ', 'ステージセレクト', 'x' + 'あ'.repeat(99) + '\u2026']);
  // Another encoding changes the preview only.
  // (Node's TextDecoder reads windows-1252 as ISO-8859-1: the browser's own
  // decoder says what the name is in windows-1252.)
  await page.locator('#encoding').selectOption('windows-1252');
  const western = await page.evaluate(() => new TextDecoder('windows-1252').decode(
    Uint8Array.of(0x96, 0xb3, 0x8c, 0xc0, 0x83, 0x89, 0x83, 0x43, 0x83, 0x74)));
  assert.equal(western, '\u2013\u00b3\u0152\u00c0\u0192\u2030\u0192C\u0192t');
  assert.equal((await names())[0], western);
  const saved = await download(entry.locator('a[download]'));
  assert.equal(sha256(saved.saved), sha256(programOutput(japanese).file));
  await page.close();
  await japaneseContext.close();
});

await test('three files at once, and the zip of their cheat files', async () => {
  const page = await openPage();
  const small = generate(300_000, 'small.pat', '7');
  const files = [example, small, outsideAscii];
  const entries = await choose(page, files);
  const expected = [];
  for (let i = 0; i < files.length; ++i) expected.push(await checkEntry(entries[i], files[i]));
  assert.equal(await page.locator('#status').innerText(), '3 of 3 files converted');

  const zip = await downloadZip(page);
  assert.equal(zip.name, 'cheat-files.zip');
  assert.equal(await page.locator('#status').innerText(), 'All 3 cheat files are in cheat-files.zip');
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
  assert.equal(await page.locator('#status').innerText(), '2 of 2 files converted');
  assert.ok(await page.locator('#zip').isVisible());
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
  assert.deepEqual(await page.locator('#results h2').allInnerTexts(),
                   ['several-mb.pat', 'cheats.pat', 'ゲーム ğame.v2.pat']);
  assert.equal(await page.getByText(seen.at(-1).status).count(), 1);
  assert.equal(await page.locator('#zip').innerText(), 'Download all 3 cheat files as one zip');

  await page.getByRole('button', { name: 'Clear the list' }).click();
  assert.equal(await page.locator('#results > li').count(), 0);
  assert.ok(await page.locator('#zip').isHidden());
  assert.ok(await page.locator('#clear').isHidden());
  assert.equal(await page.locator('#status').innerText(), 'The list is cleared');
  // The list starts again: a single file offers no zip, and is not named
  // "(2)" after the cleared list's file of the same name.
  const [again] = await choose(page, [example]);
  await checkEntry(again, example);
  assert.ok(await page.locator('#zip').isHidden());
  await page.close();
});

// What chtconv --check says of `input`: each finding as { line, message }.
function programFindings(input) {
  const run = spawnSync(program, ['--check', path.basename(input)], { cwd: path.dirname(input),
                                                                       encoding: 'utf8' });
  const prefix = `${path.basename(input)}:`;
  return run.stdout.split('\n').filter((line) => /^[^:]*:\d+: /.test(line)).map((line) => {
    const [, number, message] = line.slice(prefix.length - 1).match(/^:(\d+): (.*)$/);
    return { line: Number(number), message };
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
  assert.ok(want.length >= 5, JSON.stringify(want));
  assert.deepEqual(programFindings(example), []);

  const page = await openPage();
  const [withFindings, refused, clean] = await choose(page, [flawed, utf16, example]);
  await checkEntry(withFindings, flawed);
  const shown = await withFindings.locator('.notes li').evaluateAll((items) => items.map((li) => ({
    line: li.querySelector('.line').textContent, text: li.querySelector('code').textContent,
    message: li.childNodes[1].textContent,
  })));
  const lines = fs.readFileSync(flawed, 'latin1').replace(/^\xEF\xBB\xBF/, '').split('\r\n');
  assert.deepEqual(shown, want.map(({ line, message }) => ({
    line: `Line ${line}: `, message, text: lines[line - 1],
  })));
  assert.match(await withFindings.locator('.notes > p').first().innerText(),
               new RegExp(`^${want.length} findings: `));
  assert.equal(await refused.locator('.error').innerText(),
               'Error reading utf16.pat: UTF-16 text, save it as ANSI or UTF-8');
  assert.equal(await refused.locator('a').count(), 0);
  await checkEntry(clean, example);
  assert.equal(await clean.locator('.notes').innerText(), '');
  await page.close();
});

await test('a file the browser cannot read shows its error, and the next file converts', async () => {
  // The file is removed while the list before it converts: by the time the
  // worker comes to it, the browser can't read it.
  const gone = path.join(inputs, 'gone.pat');
  fs.copyFileSync(example, gone);
  const page = await openPage();
  const chosen = choose(page, [several, gone, example]);
  await page.locator('#results > li').nth(2).waitFor();
  fs.rmSync(gone);
  const [first, failed, converted] = await chosen;
  await checkEntry(first, several);
  assert.equal(await failed.locator('.error').innerText(), 'Error reading gone.pat');
  assert.equal(await failed.locator('a').count(), 0);
  await checkEntry(converted, example);
  assert.equal(await page.locator('#status').innerText(),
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
  assert.equal(await failed.locator('.error').innerText(), 'Error reading long-line.pat: out of memory');
  await checkEntry(converted, example);
  await page.close();
  fs.rmSync(long);
});

await test('a converter that cannot start says so', async () => {
  // The page with its WebAssembly spoilt: the worker's code, which no hash
  // covers, is changed, and the page's own script is as built.
  const spoilt = path.join(scratch, 'spoilt.html');
  fs.writeFileSync(spoilt, fs.readFileSync(pagePath, 'utf8')
    .replace(/chtconvWasmBase64 = 'AGFzbQ/, "chtconvWasmBase64 = 'AAAAAA"));
  pageUrls.add(pathToFileURL(spoilt).href);
  const page = await openPage({ file: spoilt, ready: false });
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'broken');
  assert.match(await page.locator('#status').innerText(), /^The converter could not start: .*CompileError/);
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
  }, null, { polling: 50, timeout: 600_000 });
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
