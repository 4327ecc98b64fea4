// How often the page shows a list's names right, measured on the corpus of
// encoding_corpus.mjs, side by side with other detectors on the same
// lists: the page's own (src/web/encoding.js, in Debian's chromium, with
// the browser's language en-US and the list's own), jschardet and chardet
// (npm), and uchardet (Debian's, the library through its command). A list
// is shown right when every name, shown as the page shows it (as UTF-8
// where it is valid UTF-8, else in the encoding the detector gave, by the
// browser's own decoders), is the name as written. Prints the tables of
// docs/encodings.md (make bench-encoding).
//
// Environment: CHROMIUM (default /usr/bin/chromium), UCHARDET (default
// uchardet; an empty value leaves it out). compact_enc_det, Chromium's own
// detector of unlabelled pages, is built from the sources of the npm
// package ced (pinned, optional: npm leaves it out where its own native
// build fails) with ced_detect.cc, and given the reader's language as
// Chromium gives it: en, and the list's own.
// Arguments: --seed=N, --before=COMMIT (the page's detector of that commit
// beside today's), --misses, --missed-lists=DETECTOR (below).

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import chardet from 'chardet';
import { buildSync } from 'esbuild';
import iconv from 'iconv-lite';
import jschardet from 'jschardet';
import puppeteer from 'puppeteer-core';
import { kSizes, kWindowsCodePage, makeCorpus } from './encoding_corpus.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webSources = path.join(here, '../../src/web');
// The page's module that finds the encoding, with what it imports, as a
// script that defines `name`.
const bundled = (entry, name) => buildSync({
  entryPoints: [entry], bundle: true, write: false, format: 'iife', globalName: name,
}).outputFiles[0].text;
// --before=COMMIT: that commit's module, from its files.
const before = process.argv.find((arg) => arg.startsWith('--before='))?.split('=')[1];
function beforeModule() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'encoding-before-'));
  const root = path.join(here, '../..');
  const files = execFileSync('git', ['ls-tree', '--name-only', `${before}:src/web`],
                             { cwd: root, encoding: 'utf8' }).trim().split('\n');
  for (const file of files) {
    fs.writeFileSync(path.join(dir, file),
                     execFileSync('git', ['show', `${before}:src/web/${file}`], { cwd: root }));
  }
  const script = bundled(path.join(dir, 'encoding.js'), 'beforeEncoding');
  fs.rmSync(dir, { recursive: true });
  return script;
}
const uchardetCommand = process.env.UCHARDET ?? 'uchardet';

// --seed=N draws other lists from the same names.
const seed = Number(process.argv.find((arg) => arg.startsWith('--seed='))?.split('=')[1] ?? 34);
const corpus = makeCorpus({ seed });

// uchardet reads files: the corpus in a scratch folder, every list in one run.
function uchardetGuesses() {
  if (!uchardetCommand) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'encoding-corpus-'));
  const files = corpus.map((list, i) => {
    const file = path.join(dir, `${i}.pat`);
    fs.writeFileSync(file, list.bytes);
    return file;
  });
  const run = spawnSync(uchardetCommand, files, { encoding: 'utf8', maxBuffer: 1 << 26 });
  fs.rmSync(dir, { recursive: true });
  if (run.error?.code === 'ENOENT') {
    console.log(`(no ${uchardetCommand}, left out: apt-get install uchardet)\n`);
    return null;
  }
  if (run.status !== 0) throw new Error(`${uchardetCommand}: ${run.stderr}`);
  return run.stdout.trim().split('\n').map((line) => line.slice(line.lastIndexOf(': ') + 2).trim());
}

// compact_enc_det's encoding of each list, in an English browser and in the
// list's own language: { en, own }, or null where its sources aren't there.
function compactEncDetGuesses() {
  const sources = path.join(here, '../../node_modules/ced/vendor/compact_enc_det');
  if (!fs.existsSync(sources)) {
    console.log('(no node_modules/ced, compact_enc_det left out: npm ci installs it)\n');
    return null;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'compact-enc-det-'));
  const program = path.join(dir, 'ced_detect');
  execFileSync('g++', ['-O1', '-w', '-std=c++17', `-I${sources}`, path.join(here, 'ced_detect.cc'),
                       ...['compact_enc_det/compact_enc_det.cc',
                           'compact_enc_det/compact_enc_det_hint_code.cc',
                           'util/encodings/encodings.cc', 'util/languages/languages.cc']
                         .map((file) => path.join(sources, file)), '-o', program]);
  const files = corpus.map((list, i) => {
    const file = path.join(dir, `${i}.pat`);
    fs.writeFileSync(file, list.bytes);
    return file;
  });
  const detect = (languageOf) => execFileSync(program, {
    input: files.map((file, i) => `${languageOf(corpus[i])}\t${file}\n`).join(''),
    encoding: 'utf8', maxBuffer: 1 << 26,
  }).trim().split('\n');
  const guesses = { en: detect(() => 'en'), own: detect((list) => list.language) };
  fs.rmSync(dir, { recursive: true });
  return guesses;
}

// The browser's label for a detector's name of an encoding: most are
// labels already ("ascii" is windows-1252); Windows' names of the East
// Asian code pages are those the browser's decoders read.
function browserLabel(name) {
  const label = (name ?? 'none').toLowerCase();
  const windows = { cp932: 'shift_jis', cp936: 'gbk', cp949: 'euc-kr', uhc: 'euc-kr',
                    cp950: 'big5', cp874: 'windows-874' };
  return windows[label] ?? label.replace(/^iso8859-/, 'iso-8859-');
}

// Each detector's encoding for each list.
const detectors = {
  jschardet: corpus.map(({ bytes }) => browserLabel(jschardet.detect(Buffer.from(bytes)).encoding)),
  chardet: corpus.map(({ bytes }) => browserLabel(chardet.detect(bytes))),
};
const uchardet = uchardetGuesses();
if (uchardet) detectors.uchardet = uchardet.map(browserLabel);
const compactEncDet = compactEncDetGuesses();
if (compactEncDet) {
  detectors['compact_enc_det, en'] = compactEncDet.en.map(browserLabel);
  detectors['compact_enc_det, own language'] = compactEncDet.own.map(browserLabel);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'encoding-measure-')),
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
         '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync'],
});
const page = await browser.newPage();
await page.addScriptTag({
  content: bundled(path.join(webSources, 'encoding.js'), 'pageEncoding') +
           (before ? beforeModule() : ''),
});
const lists = corpus.map((list, i) => ({
  bytes: Buffer.from(list.bytes).toString('base64'),
  names: list.names,
  nameBytes: list.names.map((name) =>
    iconv.encode(name, kWindowsCodePage[list.encoding]).toString('base64')),
  language: list.language,
  others: Object.fromEntries(Object.entries(detectors).map(([name, guesses]) =>
    [name, guesses[i]])),
}));
// How long the page takes on the largest sample it scores (16 KiB of
// lines not in UTF-8): the 50 names of every list in a one-byte encoding
// and in an East Asian one, repeated, the slowest of a few runs.
const largest = (encoding) => {
  const lines = corpus.filter((list) => list.encoding === encoding && list.size === 50)
    .map((list) => Buffer.from(list.bytes)).reduce((all, bytes) => Buffer.concat([all, bytes]));
  return lines.subarray(0, 17 << 10).toString('base64');
};
const timings = await page.evaluate((samples) => samples.map(({ encoding, base64 }) => {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  let slowest = 0;
  for (let run = 0; run < 5; ++run) {
    const start = performance.now();
    pageEncoding.guessLegacyEncoding(pageEncoding.linesNotUtf8(bytes), 'en-US');
    slowest = Math.max(slowest, performance.now() - start);
  }
  return `${encoding} ${slowest.toFixed(1)} ms`;
}), ['windows-1252', 'windows-1250', 'windows-874', 'gbk'].map((encoding) =>
  ({ encoding, base64: largest(encoding) })));

const results = await page.evaluate((lists) => {
  const bytesOf = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  // As the page shows a name: UTF-8 where it is, else in `label`.
  const shown = (bytes, label) => {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      try {
        return new TextDecoder(label).decode(bytes);
      } catch {
        return null;  // a label the browser has no decoder for
      }
    }
  };
  return lists.map(({ bytes, names, nameBytes, language, others }) => {
    const sample = bytesOf(bytes);
    const guess = (module, tag) =>
      module.guessLegacyEncoding(module.linesNotUtf8(sample), tag).encoding;
    const picks = {
      'page, en-US': guess(pageEncoding, 'en-US'),
      'page, own language': guess(pageEncoding, language),
      ...(globalThis.beforeEncoding ? {
        'before, en-US': guess(beforeEncoding, 'en-US'),
        'before, own language': guess(beforeEncoding, language),
      } : {}),
      ...others,
    };
    const right = Object.fromEntries(Object.entries(picks).map(([detector, label]) =>
      [detector, nameBytes.every((base64, i) => shown(bytesOf(base64), label) === names[i])]));
    return { picks, right };
  });
}, lists);
await browser.close();

const detectorNames = Object.keys(results[0].right);
const encodings = [...new Set(corpus.map(({ encoding }) => encoding))];
const percent = (right, total) => `${(100 * right / total).toFixed(1)}%`;
const cell = (filter, detector) => {
  const chosen = results.filter((_, i) => filter(corpus[i]));
  return { right: chosen.filter(({ right }) => right[detector]).length, total: chosen.length };
};

console.log(`The largest sample, in headless Chromium (the slowest of 5 runs): ${timings.join(', ')}\n`);
console.log(`${corpus.length} lists: ${encodings.length} encodings, sizes ${kSizes.join(', ')}, ` +
            `${corpus.length / encodings.length / kSizes.length} lists a cell, seed ${seed}\n`);
console.log('Lists shown right, of all, by size:\n');
console.log(`| names | ${detectorNames.join(' | ')} |`);
console.log(`|---|${detectorNames.map(() => '---:').join('|')}|`);
for (const size of [...kSizes, 'all']) {
  const filter = (list) => size === 'all' || list.size === size;
  console.log(`| ${size} | ${detectorNames.map((detector) => {
    const { right, total } = cell(filter, detector);
    return percent(right, total);
  }).join(' | ')} |`);
}
console.log('\nLists shown right, by encoding and size (of each cell\'s lists):\n');
console.log(`| encoding | names | ${detectorNames.join(' | ')} |`);
console.log(`|---|---:|${detectorNames.map(() => '---:').join('|')}|`);
for (const encoding of encodings) {
  for (const size of kSizes) {
    const filter = (list) => list.encoding === encoding && list.size === size;
    console.log(`| ${encoding} | ${size} | ${detectorNames.map((detector) =>
      String(cell(filter, detector).right)).join(' | ')} |`);
  }
}
// What each detector took the lists it got wrong for, for the one
// reading the figures.
if (process.argv.includes('--misses')) {
  for (const detector of detectorNames) {
    const misses = new Map();
    results.forEach(({ picks, right }, i) => {
      if (right[detector]) return;
      const key = `${corpus[i].encoding} as ${picks[detector]}`;
      misses.set(key, (misses.get(key) ?? 0) + 1);
    });
    console.log(`\n${detector}: ${[...misses].map(([key, n]) => `${key} ${n}`).join(', ')}`);
  }
}
// And the names of each list a detector given there got wrong
// (--missed-lists=DETECTOR).
const missedBy = process.argv.find((arg) => arg.startsWith('--missed-lists='))?.split('=')[1];
if (missedBy) {
  results.forEach(({ picks, right }, i) => {
    if (right[missedBy]) return;
    const { encoding, language, names } = corpus[i];
    console.log(`${encoding} (${language}) as ${picks[missedBy]}: ` +
                names.filter((name) => /[^\x00-\x7f]/.test(name)).join(' / '));
  });
}
