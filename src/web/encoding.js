// Which legacy encoding a list's names are in, found from the list's own
// bytes. Names are bytes in whatever encoding the list was written in; the
// page shows a name as UTF-8 where it is valid UTF-8, else in the list's
// legacy encoding. Of the encodings below, those that decode every line of
// the sample that is not UTF-8 without an error are scored by how likely
// their text is: the text of a one-byte encoding by how often the letters
// of each word with a character outside ASCII stand side by side in the
// words of the encoding's languages (learned from dictionaries and
// translations: tools/encoding_stats/learn.py), that of an East Asian
// encoding by where its characters lie in it. The browser's language decides between about
// equal candidates. tests/web/encoding_measure.mjs measures how often it
// is right (docs/encodings.md).

import { browserLegacyEncoding } from './locale.js';
import stats from './encoding_stats.json';

export const kLegacyEncodings = [
  ['windows-1252', 'Western (Windows-1252)'],
  ['windows-1250', 'Central European (Windows-1250)'],
  ['windows-1251', 'Cyrillic (Windows-1251)'],
  ['windows-1253', 'Greek (Windows-1253)'],
  ['windows-1254', 'Turkish (Windows-1254)'],
  ['windows-1257', 'Baltic (Windows-1257)'],
  ['windows-1255', 'Hebrew (Windows-1255)'],
  ['windows-1256', 'Arabic (Windows-1256)'],
  ['windows-874', 'Thai (Windows-874)'],
  ['windows-1258', 'Vietnamese (Windows-1258)'],
  ['shift_jis', 'Japanese (Shift_JIS)'],
  ['gbk', 'Simplified Chinese (GBK)'],
  ['big5', 'Traditional Chinese (Big5)'],
  ['euc-kr', 'Korean (EUC-KR)'],
];

// At most this much of a list's lines not in UTF-8 is scored: enough to
// tell, little enough to take a few milliseconds.
const kScoredBytes = 16 << 10;

// The lines of `bytes` that hold bytes outside ASCII and are not UTF-8 (up
// to kScoredBytes of them): those the legacy encoding is for.
export function linesNotUtf8(bytes) {
  const utf8 = new TextDecoder('utf-8', { fatal: true });
  const lines = [];
  let kept = 0;
  for (let start = 0; start < bytes.length && kept < kScoredBytes;) {
    let end = start;
    let ascii = true;
    for (; end < bytes.length && bytes[end] !== 0x0a; ++end) ascii &&= bytes[end] < 0x80;
    const line = bytes.subarray(start, end);
    start = end + 1;
    if (ascii) continue;
    try {
      utf8.decode(line);
    } catch {
      lines.push(line);
      kept += line.length;
    }
  }
  return lines;
}

const kEastAsianEncodings = new Set(['shift_jis', 'gbk', 'big5', 'euc-kr']);

// Each language's table of letter pairs (encoding_stats.json): a pair of
// tokens costs as many bits as its share of the language's pairs says,
// token 0 being a word's end (anything not a letter) and token i its i-th
// letter, lower case.
const kLanguages = new Map();  // encoding: its languages
for (const { language: name, encoding, letters, pairs } of stats.languages) {
  const size = [...letters].length + 1;
  const tokens = new Map([...letters].map((letter, i) => [letter.charCodeAt(0), i + 1]));
  const costs = Float64Array.from(pairs, (digit) => stats.digits.indexOf(digit) / 2);
  // The bits of a pair of the language's text, on average (its entropy).
  const shares = costs.map((cost) => 2 ** -cost);
  const total = shares.reduce((sum, share) => sum + share, 0);
  const typical = costs.reduce((sum, cost, i) => sum + cost * shares[i] / total, 0);
  if (!kLanguages.has(encoding)) kLanguages.set(encoding, []);
  kLanguages.get(encoding).push({ name, size, tokens, costs, typical });
}
// Scored against the mean of its encoding's languages: a language of many
// letters would else read every text best.
for (const languages of kLanguages.values()) {
  const mean = languages.reduce((sum, { typical }) => sum + typical, 0) / languages.length;
  for (const language of languages) language.typical = mean;
}
// What words of ASCII letters alone are weighed against.
const kEnglish = kLanguages.get('windows-1252').find(({ name }) => name === 'en');
// A letter the language doesn't write, beside anything, costs this many
// bits: more than any pair it does write.
const kForeignLetterCost = 24;
// A score is in bits saved: each pair scored saves what a pair of the
// language's text costs on average, and this many more.
const kBitsPerPair = 6;
// Characters no name holds: controls, private use, what doesn't decode.
const kNoTextCost = 30;
// A symbol between letters, such as "µ" or "¤", is seldom a name's.
const kSymbolCost = 8;
// A capital after a small letter is not how words are written, nor are
// letters of two scripts side by side.
const kCapitalCost = 6;
const kMixedScriptCost = 12;
const kCommonPunctuation = new Set([0xa0, 0xa1, 0xa9, 0xab, 0xae, 0xb0, 0xb7, 0xbb, 0xbf, 0x2013,
                                    0x2014, 0x2018, 0x2019, 0x201a, 0x201c, 0x201d, 0x201e,
                                    0x2022, 0x2026, 0x20ac, 0x2122]);
const kLetter = /[\p{L}\p{M}]/u;

// What a character of the text is, for the pairs around it: its code lower
// case, whether it is a letter (and a capital), and the bits it costs on
// its own (a control, a symbol).
function characterOf(code) {
  const character = String.fromCharCode(code);
  // Turkish's "İ" lowers to "i" and a combining dot: "i", as Turkish writes it.
  const lowered = character.toLowerCase();
  const letter = kLetter.test(character);
  let cost = 0;
  if ((code >= 0x80 && code <= 0x9f) || (code >= 0xe000 && code <= 0xf8ff) || code === 0xfffd) {
    cost = kNoTextCost;
  } else if (!letter && code >= 0x80 && !kCommonPunctuation.has(code)) {
    cost = kSymbolCost;
  }
  return { lower: lowered.charCodeAt(0), letter,
           capital: letter && lowered !== character, cost, script: letter ? scriptOf(code) : 0 };
}

// The script of a letter, by its block: what matters is which letters
// differ in it.
const kScriptStarts = [0x370, 0x400, 0x530, 0x590, 0x600, 0x700, 0xe00, 0xe80, 0x1e00, 0x1f00];
function scriptOf(code) {
  const script = kScriptStarts.findIndex((start) => code < start);
  return script === 9 ? 0 : script;  // Latin Extended Additional: Latin's, as below 0x370
}

// How likely `text` is in a one-byte encoding, in bits saved: every pair of
// letters of its words, a word's ends too, scored in the language of the
// encoding that reads each line best. A word of ASCII letters alone counts
// only by how much better the language reads it than English does: it is
// the same in every encoding, and may be English in a name of any
// language, but it tells the language of a name ("Žürii heakskiit" is
// Estonian, not Turkish). A list says most of its words many times, so
// each distinct word is scored once.
function oneByteScore(text, encoding) {
  const characters = new Map();  // by code: a list has few distinct ones
  const letterIndex = new Map();  // each distinct letter, lower case: its index
  const found = new Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    let character = characters.get(code);
    if (!character) {
      character = characterOf(code);
      if (character.letter && !letterIndex.has(character.lower)) {
        letterIndex.set(character.lower, letterIndex.size);
      }
      character.index = character.letter ? letterIndex.get(character.lower) : -1;
      characters.set(code, character);
    }
    found[i] = character;
  }
  // The distinct words, each as its letters' indexes between two word ends
  // (-1), whether it is of ASCII letters alone, and the bits its letters
  // cost on their own; then each word of the text by its line.
  const wordIds = new Map();  // a word's text: its index in `words`
  const words = [];
  const wordAt = [];
  const lineAt = [];
  let own = 0;  // the bits of the characters on their own, in every language
  let line = 0;
  for (let i = 0; i < text.length;) {
    const code = text.charCodeAt(i);
    if (code === 0x0a) line += 1;
    if (!found[i].letter) {
      if (code >= 0x80) own += found[i].cost;
      i += 1;
      continue;
    }
    let end = i;
    while (end < text.length && found[end].letter) ++end;
    const word = text.slice(i, end);
    let id = wordIds.get(word);
    if (id === undefined) {
      id = words.length;
      wordIds.set(word, id);
      words.push(wordOf(word, found.slice(i, end)));
    }
    own += words[id].own;
    wordAt.push(id);
    lineAt.push(line);
    i = end;
  }
  // Each line (a name) in the language that reads it best: a list may mix
  // languages, a name seldom does.
  const letterCodes = [...letterIndex.keys()];
  const bitsOf = ({ size, tokens, costs, typical }) => {
    const tokenOf = Int16Array.from(letterCodes, (code) => tokens.get(code) ?? -1);
    return Float64Array.from(words, ({ letters }) => {
      let bits = 0;
      for (let k = 1; k < letters.length; ++k) {
        const from = letters[k - 1] < 0 ? 0 : tokenOf[letters[k - 1]];
        const to = letters[k] < 0 ? 0 : tokenOf[letters[k]];
        bits += typical + kBitsPerPair -
                (from < 0 || to < 0 ? kForeignLetterCost : costs[from * size + to]);
      }
      return bits;
    });
  };
  const english = bitsOf(kEnglish);
  const bests = new Float64Array(line + 1).fill(-Infinity);
  for (const language of kLanguages.get(encoding)) {
    const bits = bitsOf(language);
    const lines = new Float64Array(line + 1);
    for (let k = 0; k < wordAt.length; ++k) {
      const id = wordAt[k];
      lines[lineAt[k]] += words[id].ascii ? Math.max(bits[id] - english[id], 0) : bits[id];
    }
    for (let at = 0; at <= line; ++at) bests[at] = Math.max(bests[at], lines[at]);
  }
  let total = -own;
  for (const score of bests) total += score;
  return total;
}

// A word of the text (its characters as characterOf found them): its
// letters' indexes between two word ends, whether it is ASCII, and what
// its letters outside ASCII cost on their own.
function wordOf(word, found) {
  const letters = [-1, ...found.map(({ index }) => index), -1];
  let own = 0;
  for (let at = 0; at < found.length; ++at) {
    if (word.charCodeAt(at) < 0x80) continue;
    const letter = found[at];
    own += letter.cost;
    const previous = found[at - 1];
    if (letter.capital && previous && !previous.capital) own += kCapitalCost;
    for (const neighbour of [previous, found[at + 1]]) {
      if (neighbour && neighbour.script !== letter.script) own += kMixedScriptCost;
    }
  }
  return { letters, ascii: !/[^\0-\x7f]/.test(word), own };
}

// What a two-byte character of an East Asian encoding speaks for it, by
// where it lies in the encoding: kana, hangul and the first level of
// hanzi or kanji (the common ones) most; the second level less; symbols a
// little; vendor, user-defined and extension characters, which text in
// another encoding gives, against it.
const kRare = -1.5;
// The hangul syllables of most Korean text: the others of EUC-KR's 2,350
// are as often other text read as Korean.
const kCommonHangul = new Set([...
  '이다는의에을하고가한지기로서도리사자대를시아수인어일정나적해게주들내전그여상보장구제있우니과부것' +
  '원라요소국마만면오신관동성경비무러개실화중생모방위문유연스께으학세조저되히분발미치결공말선계트거' +
  '물회식속야데두음터행진간습업된할같년용감안름었때했며없영불현르단날심통체본명달작파레드므련록청처' +
  '판법역재품추울입운은권별건손점반각노호후당강표육교민절직금차변환망임알쪽초배양밖살테크프타포코카' +
  '키토티투빠째짜찾돈최열새길집힘눈몸밤꽃산바람늘빛돌글김박남북왕군병승패준완료종류형태력능률량질급' +
  '번탑층색흑백홍황철검활창총탄폭격월']);
const kEucKr = new TextDecoder('euc-kr');
const kCommonHangulCodes = new Map();  // lead << 8 | trail: whether common, as met
function isCommonHangul(lead, trail) {
  const code = lead << 8 | trail;
  let common = kCommonHangulCodes.get(code);
  if (common === undefined) {
    common = kCommonHangul.has(kEucKr.decode(Uint8Array.of(lead, trail)));
    kCommonHangulCodes.set(code, common);
  }
  return common;
}
function twoByteWeight(encoding, lead, trail) {
  const high = trail >= 0xa1;
  const is = (from, to) => lead >= from && lead <= to;
  switch (encoding) {
    case 'shift_jis':
      if (lead === 0x82) return trail >= 0x9f ? 3 : 0.5;  // hiragana; full-width letters
      if (lead === 0x83) return trail <= 0x96 ? 3 : 0.5;  // katakana; Greek
      if (lead === 0x81 || lead === 0x84 || lead === 0x87) return 0.5;
      if (is(0x88, 0x98)) return 2.5;
      if (is(0x99, 0x9f) || is(0xe0, 0xea)) return 1;
      return kRare;
    case 'gbk':
      if (!high) return kRare;
      if (is(0xa1, 0xa9)) return 0.5;
      if (is(0xb0, 0xd7)) return 2.5;
      return is(0xd8, 0xf7) ? 1 : kRare;
    case 'big5':
      if (is(0xa1, 0xa3)) return 0.5;
      if (is(0xa4, 0xc5) || (lead === 0xc6 && !high)) return 2.5;
      return is(0xc9, 0xf9) ? 1 : kRare;
    default:  // euc-kr, as Windows writes it: the hangul it adds are rare ones
      if (!high) return is(0x81, 0xc6) ? 0.5 : kRare;
      if (is(0xa1, 0xac)) return 0.5;
      if (is(0xb0, 0xc8)) return isCommonHangul(lead, trail) ? 3 : 1.6;
      return is(0xca, 0xfd) ? 0.5 : kRare;
  }
}

// The weight of the bytes of `bytes` outside ASCII in an East Asian
// encoding. A two-byte character with ASCII on both sides (an accented
// letter and the letter after it, read as one) speaks against it, but for
// a hangul syllable, which speaks for nothing, or for EUC-KR where it is a
// common one: Korean has many words of one syllable, and puts spaces
// between words, which Chinese and Japanese don't.
function eastAsianPlausibility(bytes, encoding) {
  let score = 0;
  let lastEnd = -1;  // where the last two-byte character ended
  for (let i = 0; i < bytes.length; ++i) {
    const lead = bytes[i];
    if (lead === 0x20 && lastEnd === i && bytes[i + 1] >= 0x81 && encoding !== 'euc-kr') {
      score -= 1;  // Chinese and Japanese put no space between words; Korean does
    }
    if (lead < 0x81) continue;
    if (encoding === 'shift_jis' && lead >= 0xa0 && lead <= 0xdf) {
      score += lead <= 0xa5 ? -1 : 0.5;  // half-width punctuation; katakana
      continue;
    }
    if (encoding === 'gbk' && bytes[i + 1] >= 0x30 && bytes[i + 1] <= 0x39) {
      score += kRare;  // four bytes, of GB 18030
      i += 3;
      continue;
    }
    const weight = twoByteWeight(encoding, lead, bytes[i + 1]);
    const alone = (i === 0 || (bytes[i - 1] < 0x80 && lastEnd !== i)) && !(bytes[i + 2] >= 0x80);
    if (!alone) score += weight;
    else if (encoding === 'euc-kr' && lead >= 0xb0 && lead <= 0xc8 && bytes[i + 1] >= 0xa1) {
      score += isCommonHangul(lead, bytes[i + 1]) ? weight : 0;  // a word of one syllable
    } else {
      score += Math.min(weight, 0) - 0.5;
    }
    ++i;
    lastEnd = i + 1;
  }
  return score;
}

// How likely `text`, `bytes` decoded in an East Asian encoding, is, in
// about the bits of oneByteScore: its two-byte characters weighed by where
// they lie in the encoding, less what is no text.
const kBitsPerWeight = 4;
function eastAsianScore(bytes, text, encoding) {
  let noText = 0;
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    if ((code >= 0x80 && code <= 0x9f) || (code >= 0xe000 && code <= 0xf8ff) || code === 0xfffd) {
      noText += 1;
    }
  }
  return kBitsPerWeight * (eastAsianPlausibility(bytes, encoding) - 10 * noText);
}

// The browser's language's encoding wins where it scores this many bits
// below the best or better: a list that two encodings read about equally
// well is read as the player's browser would read an old page.
const kPreferredMargin = 6;

// The encoding of the lines (those not UTF-8, from linesNotUtf8) and
// whether it was found from them: { encoding, found }. Without such lines,
// or where no encoding reads them, the browser's language's.
export function guessLegacyEncoding(lines, language) {
  const preferred = browserLegacyEncoding(language);
  if (!lines.length) return { encoding: preferred, found: false };
  const joined = new Uint8Array(lines.reduce((size, line) => size + line.length + 1, 0));
  let at = 0;
  for (const line of lines) {
    joined.set(line, at);
    joined[at + line.length] = 0x0a;
    at += line.length + 1;
  }
  const scores = new Map();
  const decoded = new Map();
  for (const [encoding] of kLegacyEncodings) {
    let text;
    try {
      text = new TextDecoder(encoding, { fatal: true }).decode(joined);
    } catch {
      continue;
    }
    decoded.set(encoding, text);
    scores.set(encoding, kEastAsianEncodings.has(encoding)
      ? eastAsianScore(joined, text, encoding) : oneByteScore(text, encoding));
  }
  if (!scores.size) return { encoding: preferred, found: false };
  let best = null;
  for (const [encoding, score] of scores) {
    if (best === null || score > scores.get(best)) best = encoding;
  }
  const ownScore = scores.get(preferred);
  if (ownScore !== undefined && (ownScore >= scores.get(best) - kPreferredMargin ||
                                 decoded.get(preferred) === decoded.get(best))) {
    return { encoding: preferred, found: true };
  }
  return { encoding: best, found: true };
}
