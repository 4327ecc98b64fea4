// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core, the page served on 127.0.0.1 by a small server of this
// test that sends the page's Content-Security-Policy as a header too, so
// that the worker is held to it as well. Files are chosen through the file
// input as a user chooses them; every download is compared byte for byte,
// name included, with what the Linux program makes of the same file.
// Prints (asserts nothing about) the page's time for a 100 MB list against
// the program's.
//
// Environment: CHTCONV_WEB_DIR (the built page), CHTCONV_PROGRAM (the Linux
// program), CHTCONV_EXAMPLES, CHTCONV_GENERATE (bench/generate_pat.py),
// CHTCONV_TEST_DIR (scratch; the screenshot lands here), CHROMIUM
// (default /usr/bin/chromium), CHTCONV_WEB_LARGE_BYTES (default 100000000).

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const env = (name, fallback) => {
  const value = process.env[name] ?? fallback;
  if (value === undefined) throw new Error(`${name} is not set`);
  return value;
};
const webDir = env('CHTCONV_WEB_DIR');
const program = env('CHTCONV_PROGRAM');
const examples = env('CHTCONV_EXAMPLES');
const generator = env('CHTCONV_GENERATE');
const scratch = env('CHTCONV_TEST_DIR');
const chromiumPath = env('CHROMIUM', '/usr/bin/chromium');
const largeBytes = Number(env('CHTCONV_WEB_LARGE_BYTES', '100000000'));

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
// where they are UTF-8 (a character cut at the end left out), else as
// Windows-1252, with an ellipsis where it was cut.
function shown(bytes) {
  const cut = bytes.length > 200;
  const kept = bytes.subarray(0, 200);
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(kept, { stream: cut });
  } catch {
    text = new TextDecoder('windows-1252').decode(kept);
  }
  return cut ? text + '\u2026' : text;
}

// The records of a cheat file, from its "[N]" lines, and the first few
// records' names and codes as the page shows them.
function records(file, first) {
  const lines = fs.readFileSync(file).toString('latin1').split('\r\n');
  const field = (line, key) => shown(Buffer.from(line.slice(key.length), 'latin1'));
  const heads = [];
  lines.forEach((line, i) => { if (/^\[\d+\]$/.test(line)) heads.push(i); });
  return {
    count: heads.length,
    first: heads.slice(0, first).map((i) => ({
      name: field(lines[i + 1], 'Name='), codes: field(lines[i + 3], '1=On,'),
    })),
  };
}

// The page's files, with the page's Content-Security-Policy as a header.
const page_csp = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8')
  .match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm',
};
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) || 'index.html';
  const file = path.join(webDir, name);
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
    'Content-Security-Policy': page_csp,
  });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  // Chromium's sandbox can't start as root, as in a CI container.
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});
const context = await browser.newContext({
  acceptDownloads: true, viewport: { width: 900, height: 700 }, deviceScaleFactor: 1,
});
// Nothing is fetched from anywhere but the page's own server, and the
// Content-Security-Policy refuses nothing the page does.
const elsewhere = [];
context.on('request', (request) => {
  const url = request.url();
  if (!url.startsWith(origin + '/') && !url.startsWith('blob:')) elsewhere.push(url);
});
const problems = [];
function watch(page) {
  page.on('console', (message) => {
    if (message.type() === 'error' || /Content.Security.Policy/i.test(message.text())) {
      problems.push(message.text());
    }
  });
  page.on('pageerror', (error) => problems.push(String(error)));
}

async function openPage(before = async () => {}) {
  const page = await context.newPage();
  watch(page);
  await before(page);
  await page.goto(origin + '/');
  return page;
}

// Chooses `files` through the file input and waits for each to show its
// cheat file or its error, and for the zip link when asked: the entries in
// the order of the files.
async function choose(page, files, { zip = false } = {}) {
  const before = await page.locator('#results > li').count();
  await page.getByLabel('Choose PAT files').setInputFiles(files);
  const items = page.locator('#results > li');
  await page.waitForFunction(
    (n) => [...document.querySelectorAll('#results > li')]
      .filter((li) => li.querySelector('a[download], .error')).length === n,
    before + files.length, { timeout: 600_000, polling: 50 });
  if (zip) await page.locator('#all a[download]').waitFor({ timeout: 600_000 });
  const entries = [];
  for (let i = before; i < before + files.length; ++i) entries.push(items.nth(i));
  return entries;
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
async function checkEntry(entry, input) {
  const expected = programOutput(input);
  const link = entry.locator('a[download]');
  assert.equal(await link.count(), 1, `${input}: ${await entry.innerText()}`);
  const got = await download(link);
  assert.equal(got.attribute, expected.name, `${input}: the download's name`);
  assert.equal(got.name, expected.name, `${input}: the name the browser saves it under`);
  assert.equal(sha256(got.saved), sha256(expected.file), `${input}: the bytes`);
  fs.rmSync(got.saved);

  const want = records(expected.file, 5);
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
const several = generate(5_000_000, 'several-mb.pat');
const outsideAscii = path.join(inputs, 'ゲーム ğame.v2.pat');
fs.copyFileSync(example, outsideAscii);

await test('the bundled example, and the screenshot', async () => {
  const page = await openPage();
  // The file picker is the first stop of the keyboard.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'files');
  const [entry] = await choose(page, [example]);
  await checkEntry(entry, example);
  assert.equal(await page.locator('#status').innerText(), 'cheats.pat converted to cheats.dat: 6 cheats');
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

await test('three files at once, and the zip of their cheat files', async () => {
  const page = await openPage();
  const small = generate(300_000, 'small.pat', '7');
  const files = [example, small, outsideAscii];
  const entries = await choose(page, files, { zip: true });
  const expected = [];
  for (let i = 0; i < files.length; ++i) expected.push(await checkEntry(entries[i], files[i]));

  const zip = await download(page.locator('#all a[download]'));
  assert.equal(zip.name, 'cheat-files.zip');
  const unpacked = path.join(scratch, 'unpacked');
  assert.deepEqual(unzip(zip.saved, unpacked), expected.map(({ name }) => name));
  for (const { name, file } of expected) {
    assert.equal(sha256(path.join(unpacked, name)), sha256(file), `${name} in the zip`);
  }
  await page.close();
});

await test('two files of the same name go into the zip under two names', async () => {
  const other = path.join(inputs, 'other');
  fs.mkdirSync(other);
  const same = path.join(other, 'cheats.pat');
  fs.copyFileSync(path.join(inputs, 'western.pat'), same);
  const page = await openPage();
  await choose(page, [example, same], { zip: true });
  const zip = await download(page.locator('#all a[download]'));
  const unpacked = path.join(scratch, 'unpacked-same');
  assert.deepEqual(unzip(zip.saved, unpacked), ['cheats.dat', 'cheats (2).dat']);
  assert.equal(sha256(path.join(unpacked, 'cheats.dat')), sha256(programOutput(example).file));
  assert.equal(sha256(path.join(unpacked, 'cheats (2).dat')), sha256(programOutput(same).file));
  await page.close();
});

await test('a file the browser cannot read shows its error, and the next file converts', async () => {
  // The worker's script is held back until the chosen file is gone, so
  // that the browser can't read it.
  let release;
  let heldBack = false;
  const held = new Promise((resolve) => { release = resolve; });
  const page = await openPage((opening) => opening.route('**/worker.js', async (route) => {
    heldBack = true;
    await held;
    await route.continue();
  }));
  const gone = path.join(inputs, 'gone.pat');
  fs.copyFileSync(example, gone);
  const chosen = choose(page, [gone, example]);
  await page.locator('#results > li').nth(1).waitFor();
  assert.ok(heldBack, 'the worker was not held back');
  fs.rmSync(gone);
  release();
  const [failed, converted] = await chosen;
  assert.equal(await failed.locator('.error').innerText(), 'Error reading gone.pat');
  assert.equal(await failed.locator('a').count(), 0);
  await checkEntry(converted, example);
  assert.match(await page.locator('#status').innerText(), /cheats\.pat converted to cheats\.dat/);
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

await test('nothing from elsewhere, no refusal or error in the console', async () => {
  assert.deepEqual(elsewhere, []);
  assert.deepEqual(problems, []);
});

await browser.close();
server.close();
const failed = cases.filter((line) => line.startsWith('FAIL'));
console.log(`${cases.length - failed.length} of ${cases.length} cases passed`);
process.exit(failed.length ? 1 : 0);
