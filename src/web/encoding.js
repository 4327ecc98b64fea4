// Which legacy encoding a list's names are in, found from the list's own
// bytes. Names are bytes in whatever encoding the list was written in; the
// page shows a name as UTF-8 where it is valid UTF-8, else in the list's
// legacy encoding. Of the encodings below, those that decode every line of
// the sample that is not UTF-8 without an error are scored by how plausible
// their text is: letters of one script, kana, hangul and common hanzi count
// for it; C1 controls, private-use characters, rare symbols, scripts mixed
// inside a word and, for the East Asian encodings, two-byte characters
// outside their common set count against it. The browser's language decides
// between about equal candidates.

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

// The legacy encoding a browser chooses for an old page in the reader's
// language, as a list written on that reader's Windows would be.
const kLanguageEncodings = {
  ja: 'shift_jis', ko: 'euc-kr',
  ru: 'windows-1251', uk: 'windows-1251', be: 'windows-1251', bg: 'windows-1251',
  sr: 'windows-1251', mk: 'windows-1251', kk: 'windows-1251',
  pl: 'windows-1250', cs: 'windows-1250', sk: 'windows-1250', hu: 'windows-1250',
  sl: 'windows-1250', hr: 'windows-1250', ro: 'windows-1250', bs: 'windows-1250',
  el: 'windows-1253', tr: 'windows-1254', az: 'windows-1254', he: 'windows-1255',
  iw: 'windows-1255', ar: 'windows-1256', fa: 'windows-1256', ur: 'windows-1256',
  lt: 'windows-1257', lv: 'windows-1257', et: 'windows-1257', th: 'windows-874',
  vi: 'windows-1258',
};

function browserLegacyEncoding(language) {
  const tag = language.toLowerCase();
  const primary = tag.split(/[-_]/)[0];
  if (primary === 'zh') return /^zh-(tw|hk|mo|hant)\b/.test(tag) ? 'big5' : 'gbk';
  return kLanguageEncodings[primary] ?? 'windows-1252';
}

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
const kAlphabets = new Set(['latin', 'greek', 'cyrillic', 'hebrew', 'arabic', 'thai']);
const kCommonPunctuation = new Set([0xa0, 0xa1, 0xab, 0xb0, 0xb7, 0xbb, 0xbf, 0x2013, 0x2014,
                                    0x2018, 0x2019, 0x201c, 0x201d, 0x2026, 0x20ac]);
// Letters rare in the languages of their encoding (Icelandic's, the florin
// sign, Greek's with dialytika), which text in another encoding gives.
const kRareLetters = new Set([...'ÐÞðþƒΰΐϊϋ']);
// The letters of each alphabet that make up half of a text or so: text in
// another encoding spreads over all letters evenly.
const kFrequentLetters = new Set([...'оеаинтсрвлαοιετσνηκράέίόήיוהלארמתבاليمونهرتبานอรกมเงยว่้ัิ']);
// The accented letters the languages of each Latin encoding use most.
const kFrequentLatin = {
  'windows-1252': new Set([...'éèàçêôâîûùëïüöäßñáíóúãõåøæ']),
  'windows-1250': new Set([...'ąęłńśźżóčěřšůžýáéíúťďňőűöüăâîșđć']),
  'windows-1254': new Set([...'ışğçöüâî']),
  'windows-1257': new Set([...'ąčęėįšųūžāēģīķļņõäöü']),
  'windows-1258': new Set([...'ăâêôơưđ']),
};
// Letters written only at the end of a word (Hebrew's final forms, Greek's
// final sigma).
const kFinalLetters = new Set([...'ךםןףץς']);

// A character outside ASCII: its script (for telling mixed scripts) and
// how much it speaks for the encoding that gave it.
function characterClass(code) {
  const is = (from, to) => code >= from && code <= to;
  if (is(0x80, 0x9f) || is(0xe000, 0xf8ff) || code === 0xfffd) return { weight: -10 };
  if (kCommonPunctuation.has(code)) return { weight: 0 };
  if ((is(0xc0, 0x24f) && code !== 0xd7 && code !== 0xf7) || is(0x1e00, 0x1eff)) {
    return { script: 'latin', weight: 1 };
  }
  if (is(0x300, 0x36f)) return { weight: 0.5 };  // combining accents (Vietnamese)
  if (is(0x386, 0x3ce)) return { script: 'greek', weight: 1 };
  if (is(0x400, 0x4ff)) return { script: 'cyrillic', weight: 1 };
  if (is(0x5b0, 0x5f4)) return { script: 'hebrew', weight: 1 };
  if (is(0x60c, 0x6ff)) return { script: 'arabic', weight: 1 };
  if (is(0xe01, 0xe5b)) return { script: 'thai', weight: 1 };
  if (is(0x3041, 0x30ff)) return { script: 'kana', weight: 2 };
  if (is(0xff66, 0xff9f)) return { script: 'kana', weight: 0.5 };  // half-width katakana
  if (is(0x4e00, 0x9fff)) return { script: 'han', weight: 1.5 };
  if (is(0x3400, 0x4dbf) || is(0xf900, 0xfaff)) return { script: 'han', weight: 0.5 };
  if (is(0xac00, 0xd7a3)) return { script: 'hangul', weight: 1.6 };
  if (is(0x3000, 0x303f) || is(0xff01, 0xff5e) || is(0xffe0, 0xffe6)) return { weight: 0.5 };
  return { weight: -1 };  // other symbols
}

const kAsciiLetter = { script: 'latin', ascii: true, weight: 0 };
const kAsciiOther = { weight: 0 };

function classOf(code, encoding) {
  const character = String.fromCharCode(code);
  const found = characterClass(code);
  const lower = character.toLowerCase();
  if (kRareLetters.has(character)) found.weight = -1;
  if (kFrequentLetters.has(lower) || kFrequentLatin[encoding]?.has(lower)) found.weight += 0.5;
  found.final = kFinalLetters.has(character);
  if (found.script && kAlphabets.has(found.script) && lower !== character.toUpperCase()) {
    found.upper = lower !== character;
  }
  return found;
}

// Scripts that do not stand side by side in one word: two alphabets, or
// hangul beside kana or hanzi.
function mixed(a, b) {
  if (!a || !b || a === b) return false;
  if (kAlphabets.has(a) && kAlphabets.has(b)) return true;
  return (a === 'hangul' && (b === 'han' || b === 'kana')) ||
         (b === 'hangul' && (a === 'han' || a === 'kana'));
}

// How plausible `text` is as names in `encoding`: the sum of its
// characters' weights, less one for each change of script inside a word,
// for each capital after a small letter or letter after a final one, and
// for each Latin letter outside ASCII after two in a row (a word of
// accented letters alone is another script read as Latin). For an East
// Asian encoding, whose characters its bytes weigh (eastAsianPlausibility),
// only controls and mixed scripts count.
function plausibility(text, encoding) {
  const eastAsian = kEastAsianEncodings.has(encoding);
  const classes = new Map();  // a list has few distinct characters
  let score = 0;
  let previous = {};
  let latinRun = 0;
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    let current;
    if (code < 0x80) {
      current = (code | 0x20) >= 0x61 && (code | 0x20) <= 0x7a ? kAsciiLetter : kAsciiOther;
    } else {
      current = classes.get(code);
      if (!current) classes.set(code, current = classOf(code, encoding));
    }
    if (!eastAsian || current.weight <= -10) score += current.weight;
    if (mixed(previous.script, current.script)) score -= 1;
    if (current.upper && previous.upper === false) score -= 1;
    if (previous.final && current.script === previous.script) score -= 2;
    latinRun = current.script === 'latin' && !current.ascii ? latinRun + 1 : 0;
    if (latinRun > 2) score -= 1.5;
    previous = current;
  }
  return score;
}

// What a two-byte character of an East Asian encoding speaks for it, by
// where it lies in the encoding: kana, hangul and the first level of
// hanzi or kanji (the common ones) most; the second level less; symbols a
// little; vendor, user-defined and extension characters, which text in
// another encoding gives, against it.
const kRare = -1.5;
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
    default:  // euc-kr
      if (!high) return kRare;
      if (is(0xa1, 0xac)) return 0.5;
      if (is(0xb0, 0xc8)) return 2.6;
      return is(0xca, 0xfd) ? 0.5 : kRare;
  }
}

// The weight of the bytes of `bytes` outside ASCII in an East Asian
// encoding. A two-byte character with ASCII on both sides (an accented
// letter and the letter after it, read as one) speaks for nothing.
function eastAsianPlausibility(bytes, encoding) {
  let score = 0;
  for (let i = 0; i < bytes.length; ++i) {
    const lead = bytes[i];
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
    const alone = (i === 0 || bytes[i - 1] < 0x80) && !(bytes[i + 2] >= 0x80);
    score += alone ? Math.min(weight, 0) : weight;
    ++i;
  }
  return score;
}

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
  for (const [encoding] of kLegacyEncodings) {
    let text;
    try {
      text = new TextDecoder(encoding, { fatal: true }).decode(joined);
    } catch {
      continue;
    }
    scores.set(encoding, plausibility(text, encoding) + (kEastAsianEncodings.has(encoding)
      ? eastAsianPlausibility(joined, encoding) : 0));
  }
  if (!scores.size) return { encoding: preferred, found: false };
  let best = null;
  for (const [encoding, score] of scores) {
    if (best === null || score > scores.get(best)) best = encoding;
  }
  const top = scores.get(best);
  const ownScore = scores.get(preferred);
  if (ownScore !== undefined && ownScore >= top - Math.max(1, Math.abs(top) / 20)) {
    return { encoding: preferred, found: true };
  }
  return { encoding: best, found: true };
}
