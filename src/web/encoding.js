// Which legacy encoding a list's names are in, found from the list's own
// bytes. Names are bytes in whatever encoding the list was written in; the
// page shows a name as UTF-8 where it is valid UTF-8, else in the list's
// legacy encoding. Of the encodings below, those that decode every line of
// the sample that is not UTF-8 without an error are scored by how plausible
// their text is: letters of one script, kana, hangul and common hanzi count
// for it; the accented letters of a Latin encoding count by how often the
// language of the encoding that reads them best writes each, where it
// stands in a word; C1 controls, private-use characters, rare symbols,
// scripts mixed inside a word, marks where no letter takes them and, for
// the East Asian encodings, two-byte characters outside their common set
// count against it. The browser's language decides between about equal
// candidates. tests/web/encoding_measure.mjs measures how often it is
// right (docs/encodings.md).

import { browserLegacyEncoding } from './locale.js';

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
const kAlphabets = new Set(['latin', 'greek', 'cyrillic', 'hebrew', 'arabic', 'thai']);
const kCommonPunctuation = new Set([0xa0, 0xa1, 0xab, 0xb0, 0xb7, 0xbb, 0xbf, 0x2013, 0x2014,
                                    0x2018, 0x2019, 0x201c, 0x201d, 0x2026, 0x20ac]);
// Letters rare in the languages of their encoding (Icelandic's, the florin
// sign, Greek's with dialytika, Thai's of Pali and Sanskrit words and its
// digits), which text in another encoding gives.
const kRareLetters = new Set([...'ÐÞðþƒΰΐϊϋฃฅฆฌฎฏฐฑฒฤฦฬฮฺฯ๏๚๛๐๑๒๓๔๕๖๗๘๙']);
// The letters of each alphabet that make up half of a text or so: text in
// another encoding spreads over all letters evenly.
const kFrequentLetters = new Set([...'оеаинтсрвлαοιετσνηκράέίόήיוהלארמתבاليمونهرتبานอรกมเงยว่้ัิ']);
// The letters outside ASCII that the languages of each Latin encoding
// write, with how many of every thousand letters of their text each is
// (about: what tells the languages apart is which letters, and which are
// frequent), and where in a word some of them stand: never first
// ('inner'), only first ('start'), only last ('end'), first or last
// ('edge'), before a vowel ('beforeVowel'), not after the vowel whose long
// form it is ('long': Latvian writes "ē", never "eē"), in words of at most
// 7 letters where its words are `syllables` (Vietnamese's), in words
// without the letters of `notInWords` (which only its loanwords have; of
// kLoanwordLetters); words that mix back and front vowels count against a
// language with vowel `harmony` (Turkish). A line is read in the language of its encoding that
// reads it best; a letter that the language doesn't write, or not where it
// stands, counts against it.
const kLatinLanguages = {
  'windows-1252': [
    { letters: { é: 19, è: 2.7, à: 4.9, ç: 0.9, ê: 2.2, ô: 0.3, â: 0.5, î: 0.5, û: 0.6, ù: 0.6,
                 ë: 0.1, ï: 0.1, œ: 0.2 },
      inner: 'èçûùëïœ', beforeVowel: 'ç', notInWords: 'kw' },  // French
    { letters: { ä: 5.4, ö: 3, ü: 6.5, ß: 3.1 }, inner: 'ß' },  // German
    { letters: { á: 5, é: 4.3, í: 7.5, ó: 8.3, ú: 1.7, ñ: 3.1, ü: 0.1 }, inner: 'ñü',
      beforeVowel: 'ñ', notInWords: 'kw' },  // Spanish
    { letters: { á: 12, â: 5.6, ã: 7.3, à: 0.7, ç: 5.3, é: 3.4, ê: 4.5, í: 1.3, ó: 3, ô: 6.4,
                 õ: 0.4, ú: 2.1 },
      inner: 'ãõçâêô', beforeVowel: 'ç', notInWords: 'kwy' },  // Portuguese
    { letters: { à: 6, è: 2.6, é: 0.3, ì: 0.3, ò: 2, ù: 1.7 }, end: 'àèéìòù',
      notInWords: 'jkwxy' },  // Italian
    { letters: { å: 13, ä: 18, ö: 13, é: 0.2 } },  // Swedish
    { letters: { æ: 8, ø: 9, å: 12, é: 0.2 } },  // Danish, Norwegian
    { letters: { ä: 37, ö: 4.4 }, notInWords: 'bcfqwxz' },  // Finnish
    { letters: { ë: 0.3, é: 0.2, ï: 0.1 }, inner: 'ëï' },  // Dutch
  ],
  'windows-1250': [
    { letters: { á: 21, č: 10, ď: 0.4, é: 13, ě: 12, í: 16, ň: 0.9, ó: 0.2, ř: 10, š: 8, ť: 0.4,
                 ú: 1, ů: 6, ý: 10, ž: 10 },
      inner: 'ďěňťůý', start: 'ú', notInWords: 'qw' },  // Czech
    { letters: { á: 21, ä: 0.9, č: 9, ď: 1.5, é: 7, í: 17, ĺ: 0.2, ľ: 3, ň: 1.7, ó: 1.5, ô: 1.5,
                 ŕ: 0.1, š: 10, ť: 4, ú: 2.5, ý: 13, ž: 8 },
      inner: 'äďĺňôŕťý', notInWords: 'qw' },  // Slovak
    { letters: { ą: 9.9, ć: 4, ę: 11, ł: 18, ń: 2, ó: 8.5, ś: 6.6, ź: 0.6, ż: 8.3 },
      inner: 'ąćęń', notInWords: 'qvx' },  // Polish
    { letters: { á: 34, é: 27, í: 5, ó: 10, ö: 10, ő: 8, ú: 3, ü: 5, ű: 1 },
      notInWords: 'qw' },  // Hungarian
    { letters: { č: 11, ć: 10, đ: 2, š: 10, ž: 7 }, notInWords: 'qwxy' },  // Slovenian, Croatian
    { letters: { ă: 40, â: 9, î: 15, ş: 12, ţ: 10 }, inner: 'ăâ', edge: 'î',
      notInWords: 'kqwy' },  // Romanian
  ],
  'windows-1254': [
    { letters: { ç: 11, ğ: 11, ı: 51, İ: 5, ö: 8, ş: 18, ü: 19, â: 0.5, î: 0.1, û: 0.1 },
      inner: 'ğ', notInWords: 'qwx', harmony: true },  // Turkish
  ],
  'windows-1257': [
    { letters: { ą: 6, č: 4, ę: 2, ė: 16, į: 6, š: 12, ų: 13, ū: 4, ž: 7 },
      inner: 'ąęėįū', end: 'ų', notInWords: 'qwx' },  // Lithuanian
    { letters: { ā: 40, č: 3, ē: 17, ģ: 1.5, ī: 15, ķ: 2, ļ: 4, ņ: 5, š: 10, ū: 5, ž: 2 },
      long: 'āēīū', notInWords: 'qwxy' },  // Latvian
    { letters: { ä: 9, ö: 5, õ: 8, ü: 5, š: 0.1, ž: 0.1 }, notInWords: 'cqwxyz' },  // Estonian
  ],
  'windows-1258': [
    { letters: { đ: 20, ư: 15, ơ: 10, â: 10, ê: 10, ô: 10, ă: 8, à: 8, á: 8, ó: 5, é: 4, í: 5,
                 ú: 3, ì: 2, ò: 2, ù: 2, ã: 2, õ: 1, è: 2, ý: 1 },
      start: 'đ', syllables: true, notInWords: 'fjwz' },  // Vietnamese
  ],
};
// Where a letter stands in its word, for the rules above.
function placeFits(place, rule) {
  switch (rule) {
    case 'inner': return place !== 'start' && place !== 'alone';
    case 'start': return place === 'start' || place === 'alone';
    case 'end': return place === 'end' || place === 'alone';
    case 'edge': return place !== 'middle';
    default: return true;
  }
}
// Whether the letter, where `placeInWord` says it stands, is of `language`.
function letterFits(language, { letter, place, beforeVowel, afterItsVowel, long, loanword }) {
  return placeFits(place, language.places[letter]) &&
         (beforeVowel || !language.beforeVowel?.includes(letter)) &&
         !(afterItsVowel && language.long?.includes(letter)) &&
         !(long && language.syllables) &&
         ![...loanword].some((other) => language.notInWords?.includes(other));
}
// Each language's rule by letter, and the weight of its ASCII letters
// (latinLetterWeight).
for (const languages of Object.values(kLatinLanguages)) {
  for (const language of languages) {
    language.places = {};
    for (const rule of ['inner', 'start', 'end', 'edge']) {
      for (const letter of language[rule] ?? '') language.places[letter] = rule;
    }
    const outside = Object.values(language.letters).reduce((sum, frequency) => sum + frequency, 0);
    language.asciiWeight = Math.log((1000 - outside) / 950);
  }
}

// A letter counts by how much likelier it is in the language than one in
// a thousand; a letter the language doesn't write, against. The ASCII
// letters of the words with accented letters count by how many of the
// language's letters are outside ASCII (more than 50 in 1,000, each is
// less likely): else the language with the most accents would read every
// text best.
const kForeignLetter = -5;
function latinLetterWeight(frequency) {
  return frequency === undefined ? kForeignLetter : Math.log(frequency);
}
// The letters Vietnamese puts a tone mark on, which windows-1258 writes
// after the letter as a combining mark.
const kVietnameseVowels = new Set([...'aăâeêioôơuưyAĂÂEÊIOÔƠUƯY']);
// Thai: the vowel and tone marks written above or below a consonant, and
// the vowels written before it. A mark with no consonant under it, or a
// leading vowel with none after it, is other text read as Thai.
const kThaiMarks = /[\u0e31\u0e34-\u0e3a\u0e47-\u0e4e]/;
const kThaiConsonant = /[\u0e01-\u0e2e]/;
const kThaiLeadingVowel = /[\u0e40-\u0e44]/;
const kCyrillicVowels = new Set([...'аеёиоуыэюяіїєАЕЁИОУЫЭЮЯІЇЄ']);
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
  return { weight: -1, symbol: true };  // other symbols
}

// Every class has every field, in one order: the loop below reads them
// from objects of one shape, which is fast.
function characterClassOf(fields) {
  return { script: undefined, weight: 0, ascii: false, letter: undefined, upper: undefined,
           final: false, symbol: false, ...fields };
}
const kAsciiLetter = characterClassOf({ script: 'latin', ascii: true });
const kAsciiOther = characterClassOf({});

function classOf(code, encoding) {
  const character = String.fromCharCode(code);
  const found = characterClassOf(characterClass(code));
  // 'İ'.toLowerCase() is two characters: Turkish's capital stands for itself.
  const lower = character === 'İ' ? character : character.toLowerCase();
  if (kRareLetters.has(character)) found.weight = -1;
  if (kFrequentLetters.has(lower)) found.weight += 0.5;
  // The letters of a Latin encoding weigh by its languages (latinScore);
  // of another, they speak for it no more than ASCII's.
  if (found.script === 'latin') {
    found.weight = 0;
    if (kLatinLanguages[encoding]) found.letter = lower;
  }
  found.final = kFinalLetters.has(character);
  if (found.script && kAlphabets.has(found.script) && lower !== character.toUpperCase()) {
    found.upper = lower !== character;
  }
  return found;
}

// The letters outside ASCII of a line in a Latin encoding (a count of
// each, by letter and where it stands: placeInWord) and the ASCII letters
// of the words they are in, read in the language of the encoding that
// reads them best: a list may mix languages, a name seldom does.
function latinScore(letters, asciiLetters, encoding) {
  let best = -Infinity;
  for (const language of kLatinLanguages[encoding]) {
    let score = asciiLetters * language.asciiWeight;
    for (const found of letters.values()) {
      const fits = letterFits(language, found);
      score += found.count * latinLetterWeight(fits ? language.letters[found.letter] : undefined);
      // Words that mix Turkish's back and front vowels are loanwords, or not Turkish.
      if (language.harmony && !found.harmonious) score -= found.count;
    }
    best = Math.max(best, score);
  }
  return best;
}

// Scripts that do not stand side by side in one word: two alphabets, or
// hangul beside kana or hanzi.
function mixed(a, b) {
  if (!a || !b || a === b) return false;
  if (kAlphabets.has(a) && kAlphabets.has(b)) return true;
  return (a === 'hangul' && (b === 'han' || b === 'kana')) ||
         (b === 'hangul' && (a === 'han' || a === 'kana'));
}

// Where the letter at `at` stands in its word, text[start] to before
// text[end]: its place (start, middle, end, or alone: a word of one
// letter), whether a vowel follows it, whether its own vowel comes before
// it ("eē"), whether its word is longer than 7 letters, has both back and
// front vowels, and which letters of loanwords (kLoanwordLetters) it has.
const kMark = /\p{M}/u;
const kVowel = /[aeiouyàáâãäåæèéêëìíîïòóôõöøùúûüýăąęėįıőűųūāēīōơư]/i;
const kLoanwordLetters = /[cfjkqvwxyz]/gi;
// Turkish's vowels, which its own words don't mix (vowel harmony).
const kBackVowels = /[aıouAIOU]/;
const kFrontVowels = /[eiöüEİÖÜ]/;
function placeInWord(text, at, start, end) {
  let next = at + 1;
  while (next < end && kMark.test(text[next])) ++next;
  const first = start === at;
  const last = next === end;
  const word = text.slice(start, end);
  return {
    place: first ? (last ? 'alone' : 'start') : (last ? 'end' : 'middle'),
    beforeVowel: next < end && kVowel.test(text[next]),
    long: word.replace(/\p{M}/gu, '').length > 7,
    loanword: [...new Set(word.toLowerCase().match(kLoanwordLetters))].join(''),
    harmonious: !(kBackVowels.test(word) && kFrontVowels.test(word)),
    afterItsVowel: at > start &&
                   text[at - 1].toLowerCase() === text[at].normalize('NFD')[0].toLowerCase(),
  };
}

// How plausible `text` is as names in `encoding`: the sum of its
// characters' weights (of a Latin encoding's letters, by its languages),
// less one for each change of script inside a word, for each capital after
// a small letter or letter after a final one, and for each Latin letter
// outside ASCII after two in a row (a word of accented letters alone is
// another script read as Latin); what can't stand where it stands counts
// against it: a combining tone mark not after a vowel, a Thai mark with no
// consonant under it or a leading vowel with none after it, a Cyrillic
// word of three letters or more without a vowel. For an East Asian
// encoding, whose characters its bytes weigh (eastAsianPlausibility), only
// controls and mixed scripts count.
function plausibility(text, encoding) {
  const eastAsian = kEastAsianEncodings.has(encoding);
  const classes = new Map();  // a list has few distinct characters
  // Of a Latin encoding: the line's letters outside ASCII, each where it
  // stands, counted.
  const letters = new Map();
  let score = 0;
  let previous = {};
  let beforePrevious = {};
  let latinRun = 0;
  let cyrillic = 0;  // letters of the Cyrillic word under way
  let cyrillicVowels = 0;
  let capitals = 0;  // capitals in a row in the word under way
  let asciiInWord = 0;  // ASCII letters of the word under way
  let accentedWord = false;  // whether it has a Latin letter outside ASCII
  let asciiLetters = 0;  // of the words with one
  let wordStart = -1;  // where the word under way starts
  const accented = [];  // where its accented letters are
  // Counts the accented letters of the word that ends before `end`.
  const countAccented = (end) => {
    if (!accented.length) return;
    for (const at of accented) {
      const found = { letter: classes.get(text.charCodeAt(at)).letter,
                      ...placeInWord(text, at, wordStart, end) };
      const key = `${found.letter} ${found.place} ${found.beforeVowel} ${found.afterItsVowel} ` +
                  `${found.long} ${found.harmonious} ${found.loanword}`;
      const counted = letters.get(key);
      if (counted) counted.count += 1;
      else letters.set(key, { ...found, count: 1 });
    }
    accented.length = 0;
  };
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
    const combining = code >= 0x300 && code <= 0x36f;
    if (current.script || combining) {
      if (wordStart < 0) wordStart = i;
    } else {
      countAccented(i);
      wordStart = -1;
    }
    if (current.letter) {
      accented.push(i);
      accentedWord = true;
    } else if (current.ascii) {
      asciiInWord += 1;
    } else if (current.script !== 'latin' && !combining) {
      if (accentedWord) asciiLetters += asciiInWord;
      asciiInWord = 0;
      accentedWord = false;
      if (code === 0x0a && letters.size) {  // a line, a name: in one language
        score += latinScore(letters, asciiLetters, encoding);
        letters.clear();
        asciiLetters = 0;
      }
    }
    if (mixed(previous.script, current.script)) score -= 1;
    if (previous.symbol && current.script && beforePrevious.script) score -= 1.5;  // "рµе"
    if (current.upper && previous.upper === false) score -= 1;
    capitals = current.upper ? capitals + 1 : current.script ? capitals : 0;
    if (current.upper === false && capitals >= 2 && current.script !== 'latin') {
      score -= 1.5;  // "ОИСЙ ЮХжм": small letters after capitals, not a plural as "NPCs"
      capitals = 0;
    }
    if (previous.final && current.script === previous.script) score -= 2;
    if (previous.final && !current.script) score += 1.5;  // where it belongs
    latinRun = current.script === 'latin' && !current.ascii ? latinRun + 1 : 0;
    if (latinRun > 2) score -= 1.5;
    if (combining) {
      score += kVietnameseVowels.has(text[i - 1]) ? 2 : -5;
    } else if (current.script === 'thai') {
      const character = text[i];
      if (kThaiMarks.test(character) && !kThaiConsonant.test(text[i - 1]) &&
          !kThaiMarks.test(text[i - 1])) score -= 3;
      if (kThaiLeadingVowel.test(character) && !kThaiConsonant.test(text[i + 1])) score -= 3;
    }
    if (current.script === 'cyrillic') {
      cyrillic += 1;
      if (kCyrillicVowels.has(text[i])) cyrillicVowels += 1;
    } else {
      if (cyrillic >= 3 && !cyrillicVowels) score -= 2;
      cyrillic = cyrillicVowels = 0;
    }
    beforePrevious = previous;
    previous = current;
  }
  if (cyrillic >= 3 && !cyrillicVowels) score -= 2;
  if (previous.final) score += 1.5;
  countAccented(text.length);
  if (accentedWord) asciiLetters += asciiInWord;
  if (letters.size) score += latinScore(letters, asciiLetters, encoding);
  return score;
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
  if (ownScore !== undefined && ownScore >= top - Math.max(1.5, Math.abs(top) / 20)) {
    return { encoding: preferred, found: true };
  }
  return { encoding: best, found: true };
}
