// A second measurement of the page's encoding guess, on names of
// heldout_names.mjs, which neither the statistics nor the corpus of
// encoding_measure.mjs hold: for each language, 20 lists of each of 1, 3,
// 10 and 50 names drawn from its own and, three in ten, English ones. A
// list is right when every name shows as written, in an English browser and
// in the list's own language. Runs in node, whose decoders of the one-byte
// code pages are the browser's; --before=COMMIT measures that commit's
// guess beside today's.
//   usage: node tests/web/encoding_heldout.mjs [--before=COMMIT]

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';
import iconv from 'iconv-lite';
import { heldOutNames } from './heldout_names.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '../..');

// The guess of the files in `dir` (src/web's), as a module of node's.
async function guessOf(dir) {
  const script = buildSync({ entryPoints: [path.join(dir, 'encoding.js')], bundle: true,
                             write: false, format: 'esm' }).outputFiles[0].text;
  return import(`data:text/javascript;base64,${Buffer.from(script).toString('base64')}`);
}
async function guessAt(commit) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'encoding-heldout-'));
  const files = execFileSync('git', ['ls-tree', '--name-only', `${commit}:src/web`],
                             { cwd: root, encoding: 'utf8' }).trim().split('\n');
  for (const file of files) {
    fs.writeFileSync(path.join(dir, file),
                     execFileSync('git', ['show', `${commit}:src/web/${file}`], { cwd: root }));
  }
  const guess = await guessOf(dir);
  fs.rmSync(dir, { recursive: true });
  return guess;
}

const before = process.argv.find((arg) => arg.startsWith('--before='))?.split('=')[1];
const guesses = { page: await guessOf(path.join(root, 'src/web')) };
if (before) guesses.before = await guessAt(before);

const english = ['Infinite lives', 'Max money', 'Moon jump', 'All weapons', 'Level select'];
const kSizes = [1, 3, 10, 50];
const kLists = 20;
let seed = 7;
const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
const accented = (name) => /[^\x00-\x7f]/.test(name);

const totals = {};
console.log(`| language | names | ${Object.keys(guesses).map((name) =>
  `${name}, en-US | ${name}, own language`).join(' | ')} |`);
console.log(`|---|---:|${Object.keys(guesses).map(() => '---:|---:').join('|')}|`);
for (const [language, [encoding, names]] of Object.entries(heldOutNames)) {
  const codePage = encoding.replace('windows-', 'cp');
  for (const size of kSizes) {
    const right = {};
    for (let list = 0; list < kLists; ++list) {
      const picked = Array.from({ length: size }, (_, i) =>
        i > 0 && random() < 0.3 ? english[Math.floor(random() * english.length)]
                                : names[Math.floor(random() * names.length)]);
      if (!picked.some(accented)) picked[0] = names.find(accented);
      const text = picked.map((name, i) => `FF${String(i).padStart(4, '0')}:0001\t- ${name}\r\n`);
      const bytes = new Uint8Array(iconv.encode(text.join(''), codePage));
      for (const [name, guess] of Object.entries(guesses)) {
        const lines = guess.linesNotUtf8(bytes);
        for (const tag of ['en-US', language]) {
          const label = guess.guessLegacyEncoding(lines, tag).encoding;
          const shown = picked.every((text) =>
            new TextDecoder(label).decode(iconv.encode(text, codePage)) === text);
          const key = `${name}, ${tag === 'en-US' ? 'en-US' : 'own language'}`;
          right[key] = (right[key] ?? 0) + shown;
          totals[key] = (totals[key] ?? 0) + shown;
        }
      }
    }
    console.log(`| ${language} | ${size} | ${Object.values(right).join(' | ')} |`);
  }
}
const all = Object.keys(heldOutNames).length * kSizes.length * kLists;
console.log(`\nOf ${all} lists: ${Object.entries(totals).map(([key, right]) =>
  `${key} ${(100 * right / all).toFixed(1)}%`).join(', ')}`);
