// What a file is, from its first bytes: a zip to unpack, a Tavrin cheat
// file (a converted one, dropped again), something that is no text list at
// all (a picture, an archive, a document, a program), or a list for the
// converter. Players drop whatever they downloaded; only lists should come
// back as cheat files.

// The first bytes looked at: the first block of the file.
export const kHeadBytes = 64 << 10;

// Signatures at the start of a file (or at `at`) that no text list has.
const kNotListSignatures = [
  // Pictures
  [0, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]],  // PNG
  [0, [0xff, 0xd8, 0xff]],  // JPEG
  [0, 'GIF87a'], [0, 'GIF89a'],
  [0, 'II*\0'], [0, 'MM\0*'],  // TIFF
  [0, '8BPS'],  // Photoshop
  [0, 'qoif'],
  [4, 'ftyp'],  // HEIC, AVIF; MP4 and QuickTime films too
  [0, 'RIFF'],  // WebP; WAV and AVI too
  // Archives (a zip is unpacked, not refused)
  [0, [0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c]],  // 7-Zip
  [0, 'Rar!\x1a\x07'],
  [0, [0x1f, 0x8b]],  // gzip
  [0, 'BZh'],  // bzip2
  [0, [0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00]],  // xz
  [0, [0x28, 0xb5, 0x2f, 0xfd]],  // Zstandard
  [0, [0x04, 0x22, 0x4d, 0x18]],  // LZ4
  [0, 'MSCF'],  // cabinet
  [2, '-lh'],  // LHA
  [257, 'ustar'],  // tar
  // Documents
  [0, '%PDF-'],
  [0, [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]],  // Word, Excel (before 2007), MSI
  [0, '{\\rtf'],
  [0, '%!PS'],
  [0, 'AT&TFORM'],  // DjVu
  [0, 'SQLite format 3\0'],
  // Programs
  [0, 'MZ'],  // Windows and DOS
  [0, [0x7f, 0x45, 0x4c, 0x46]],  // ELF
  [0, [0xfe, 0xed, 0xfa, 0xce]], [0, [0xfe, 0xed, 0xfa, 0xcf]],  // Mach-O
  [0, [0xce, 0xfa, 0xed, 0xfe]], [0, [0xcf, 0xfa, 0xed, 0xfe]],
  [0, [0xca, 0xfe, 0xba, 0xbe]],  // Mach-O universal, Java class
  [0, [0x00, 0x61, 0x73, 0x6d]],  // WebAssembly
  [0, '#!'],  // a script
  // Sound and films
  [0, 'ID3'], [0, 'OggS'], [0, 'fLaC'], [0, 'MThd'], [0, [0x1a, 0x45, 0xdf, 0xa3]],
].map(([at, signature]) => [at, typeof signature === 'string'
  ? Uint8Array.from(signature, (c) => c.charCodeAt(0)) : Uint8Array.from(signature)]);

const kZipSignatures = [[0x50, 0x4b, 0x03, 0x04], [0x50, 0x4b, 0x05, 0x06],  // a zip, an empty zip
                        [0x50, 0x4b, 0x07, 0x08]];  // the first part of a split zip

function startsWith(bytes, signature, at = 0) {
  if (bytes.length < at + signature.length) return false;
  for (let i = 0; i < signature.length; ++i) {
    if (bytes[at + i] !== signature[i]) return false;
  }
  return true;
}

// A text list may hold a stray zero byte in a line (the converter reads the
// line up to it, and says so). Zero bytes that stand together, or are more
// than one byte in 64, are the stuff of binary files.
function looksBinary(head) {
  let zeros = 0;
  for (let i = 0; i < head.length; ++i) {
    if (head[i] !== 0) continue;
    if (i + 1 < head.length && head[i + 1] === 0) return true;
    ++zeros;
  }
  return zeros > 1 && zeros * 64 > head.length;
}

// A page saved instead of a list (a download link's page).
function looksLikeWebPage(head) {
  const start = new TextDecoder('latin1').decode(head.subarray(0, 512))
    .replace(/^\xef\xbb\xbf/, '').trimStart().toLowerCase();
  return start.startsWith('<!doctype html') || start.startsWith('<html') ||
         start.startsWith('<?xml');
}

// A Tavrin cheat file: its first line "[0]", a "Name=" line after it.
function looksLikeCheatFile(head) {
  const start = new TextDecoder('latin1').decode(head.subarray(0, 512));
  return /^(\xef\xbb\xbf)?\[0\][ \t]*\r?\n\s*Name=/.test(start);
}

// 'zip', 'cheat file', 'not a list' or 'list'. `utf16`: the converter reads
// the file as UTF-16 text, which it refuses with words of its own, and
// which is a list for the rest (its zero bytes would make it binary).
export function fileKind(head, { utf16 }) {
  if (utf16) return 'list';
  if (kZipSignatures.some((signature) => startsWith(head, signature))) return 'zip';
  if (kNotListSignatures.some(([at, signature]) => startsWith(head, signature, at))) {
    return 'not a list';
  }
  if (looksBinary(head) || looksLikeWebPage(head)) return 'not a list';
  if (looksLikeCheatFile(head)) return 'cheat file';
  return 'list';
}
