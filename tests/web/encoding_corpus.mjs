// The corpus of the encoding measurement (encoding_measure.mjs): PAT lists
// of 1, 3, 10 and 50 names in each legacy encoding the page offers, each
// written by a player of one of the encoding's languages, as their Windows
// saves it, a third of the names English. Lines as bench/generate_pat.py
// writes them: single cheats, skip lines, pairs and groups, CR LF.
// The same seed gives the same lists.
//
// node tests/web/encoding_corpus.mjs DIR writes the lists into
// DIR/ENCODING/SIZE-N-LANGUAGE.pat, for detectors that read files.

import fs from 'node:fs';
import path from 'node:path';
import iconv from 'iconv-lite';
import { english, languages } from './cheat_names.mjs';

export const kSizes = [1, 3, 10, 50];
export const kListsPerCell = 24;

// Windows' own code page for each encoding of the page's (iconv-lite's
// name): what Notepad's "ANSI" writes on a Windows in that language.
export const kWindowsCodePage = {
  'windows-1250': 'cp1250', 'windows-1251': 'cp1251', 'windows-1252': 'cp1252',
  'windows-1253': 'cp1253', 'windows-1254': 'cp1254', 'windows-1255': 'cp1255',
  'windows-1256': 'cp1256', 'windows-1257': 'cp1257', 'windows-1258': 'cp1258',
  'windows-874': 'cp874', 'shift_jis': 'cp932', 'gbk': 'cp936', 'big5': 'cp950',
  'euc-kr': 'cp949',
};

// A small, seeded generator (mulberry32): the corpus is the same on every
// machine and node.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A name as Windows writes it in `codePage`: its letters composed (NFC),
// and each letter the code page lacks written as the longest composed
// letter it has followed by combining marks (windows-1258 writes most of
// Vietnamese's toned letters so). Throws where the name can't be written.
export function asWindowsWrites(name, codePage) {
  const fits = (text) => iconv.decode(iconv.encode(text, codePage), codePage) === text;
  let written = '';
  for (const letter of name.normalize('NFC')) {
    if (fits(letter)) {
      written += letter;
      continue;
    }
    // The base letter with as many of its marks as make a letter of the
    // code page (ộ: ô and a dot below), the others after it.
    const [base, ...marks] = letter.normalize('NFD');
    let rest = null;
    for (let kept = marks.length - 1; kept >= 0 && !rest; --kept) {
      for (let mask = 0; mask < 1 << marks.length && !rest; ++mask) {
        const inside = marks.filter((_, i) => mask & (1 << i));
        if (inside.length !== kept) continue;
        const composed = (base + inside.join('')).normalize('NFC');
        const outside = marks.filter((_, i) => !(mask & (1 << i)));
        if ([...composed].length === 1 && [composed, ...outside].every(fits)) {
          rest = [composed, ...outside];
        }
      }
    }
    if (!rest) throw new Error(`${codePage} can't write ${letter} of ${name}`);
    written += rest.join('');
  }
  return written;
}

function code(next) {
  const address = 0xff0000 + Math.floor(next() * 0x10000);
  const value = Math.floor(next() * 0x10000);
  const hex = (number, digits) => number.toString(16).toUpperCase().padStart(digits, '0');
  return `${hex(address, 6)}:${hex(value, 4)}`;
}

// The lines of a list of `names`, each name once: mostly single cheats,
// some skip lines, pairs (the name on both lines) and groups (a name for
// the group and one for each of its items).
function listLines(names, next) {
  const lines = [];
  for (let i = 0; i < names.length;) {
    const kind = next();
    if (kind < 0.08) {
      lines.push(`NOTA-CODE\t- ${names[i++]}`);
    } else if (kind < 0.16) {
      lines.push(`${code(next)}\t\\_ ${names[i]}`, `${code(next)}\t/ - ${names[i]}`);
      ++i;
    } else if (kind < 0.22 && i + 2 < names.length) {
      lines.push(`${code(next)}\t|\\ ${names[i++]}`);
      const items = 1 + Math.floor(next() * Math.min(3, names.length - i));
      for (let k = 0; k < items; ++k) lines.push(`${code(next)}\t| |- x ${names[i++]}`);
      lines.push(`${code(next)}\t|/`);
    } else {
      lines.push(`${code(next)}\t- ${names[i++]}`);
    }
  }
  return lines;
}

// Every list: { encoding, language, size, names (as written), bytes }.
export function makeCorpus({ sizes = kSizes, listsPerCell = kListsPerCell, seed = 34 } = {}) {
  const next = random(seed);
  const pick = (pool) => pool[Math.floor(next() * pool.length)];
  const lists = [];
  for (const [encoding, byLanguage] of Object.entries(languages)) {
    const codePage = kWindowsCodePage[encoding];
    const tags = Object.keys(byLanguage);
    for (const size of sizes) {
      for (let n = 0; n < listsPerCell; ++n) {
        const language = tags[n % tags.length];
        const own = byLanguage[language].map((name) => asWindowsWrites(name, codePage));
        const names = [];
        const seen = new Set();
        // Names are drawn without repeats while the pools last.
        while (names.length < size) {
          const name = next() < 1 / 3 ? pick(english) : pick(own);
          if (seen.has(name) && seen.size < english.length + own.length) continue;
          seen.add(name);
          names.push(name);
        }
        const text = listLines(names, next).map((line) => `${line}\r\n`).join('');
        const bytes = iconv.encode(text, codePage);
        if (iconv.decode(bytes, codePage) !== text) throw new Error(`${codePage}: ${text}`);
        lists.push({ encoding, language, size, names, bytes: new Uint8Array(bytes) });
      }
    }
  }
  return lists;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const dir = process.argv[2];
  if (!dir) throw new Error('usage: node tests/web/encoding_corpus.mjs DIR');
  const counts = new Map();
  for (const list of makeCorpus()) {
    const key = `${list.encoding}/${list.size}`;
    counts.set(key, (counts.get(key) ?? 0) + 1);
    const name = `${list.size}-${counts.get(key)}-${list.language}.pat`;
    const file = path.join(dir, list.encoding, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, list.bytes);
  }
}
