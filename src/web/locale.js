// The legacy encoding of the reader's language: the one a browser chooses
// for an old page in that language, as a list, or the names of a zip,
// written on that reader's Windows would be. The page finds a list's
// encoding from its bytes where it can (encoding.js) and falls back on
// this; the worker reads a zip's names not flagged as UTF-8 in it
// (unzip.js).
const kLanguageEncodings = {
  ja: 'shift_jis', ko: 'euc-kr',
  ru: 'windows-1251', uk: 'windows-1251', be: 'windows-1251', bg: 'windows-1251',
  sr: 'windows-1251', mk: 'windows-1251', kk: 'windows-1251',
  pl: 'windows-1250', cs: 'windows-1250', sk: 'windows-1250', hu: 'windows-1250',
  sl: 'windows-1250', hr: 'windows-1250', ro: 'windows-1250', bs: 'windows-1250',
  sq: 'windows-1250', hsb: 'windows-1250',
  el: 'windows-1253', tr: 'windows-1254', az: 'windows-1254', ku: 'windows-1254',
  kmr: 'windows-1254', he: 'windows-1255', iw: 'windows-1255', yi: 'windows-1255',
  ar: 'windows-1256', fa: 'windows-1256', ur: 'windows-1256',
  lt: 'windows-1257', lv: 'windows-1257', et: 'windows-1257', th: 'windows-874',
  vi: 'windows-1258',
};

// `language` is a language tag (navigator.language): Chinese is Big5
// where it is written in traditional characters (Taiwan, Hong Kong, Macau),
// else GBK.
export function browserLegacyEncoding(language) {
  const tag = language.toLowerCase();
  const primary = tag.split(/[-_]/)[0];
  if (primary === 'zh') return /^zh-(tw|hk|mo|hant)\b/.test(tag) ? 'big5' : 'gbk';
  return kLanguageEncodings[primary] ?? 'windows-1252';
}
