// Reads a zip a player dropped (a Blob, or the bytes the page handed over:
// handed_bytes.js), one entry at a time: its table of contents
// (the central directory, at its end) says what each entry is, where it
// starts, how it is packed and how large it unpacks; an entry is then read
// and unpacked (fflate's streaming inflate) a piece at a time as the
// converter asks for bytes, so that no entry sits whole in memory, and an
// entry that unpacks past what it declared, or to other bytes than its
// checksum, is broken. A hostile zip fails with a ZipFailure, never takes
// the page's memory: the table is read only up to kMaxTableBytes, an entry
// that declares more than kMaxEntryBytes is refused as out of memory
// before it is unpacked, and an inflate step unpacks at most
// kInflateStepBytes of packed bytes.

import settings from 'chtconv-settings';
import { Inflate } from 'fflate';

import { readRange } from './handed_bytes.js';
import { browserLegacyEncoding } from './locale.js';

// Why a zip or one of its entries can't be read, in the words that follow
// "Error reading: ".
export class ZipFailure extends Error {}
const kZipBroken = 'the zip is broken';
const kZipEncrypted =
  'it is encrypted in the zip: unpack the zip with its password, then drop the list';
const kZipMethod =
  'it is packed in a way this page can\'t unpack: unpack the zip, then drop the list';
const kZipOutOfMemory = 'out of memory';

// A zip's table of contents larger than this (some 300,000 files) is not
// a player's download.
const kMaxTableBytes = 16 << 20;
// An entry that unpacks to more than this is out of memory, as a list of
// that size would be (the lists players have are kilobytes to a few
// megabytes; a zip bomb declares gigabytes).
const kMaxEntryBytes = settings.maxEntryBytes ?? 1 << 30;
// Of packed bytes per inflate step: deflate unpacks at most about 1,032
// bytes from one, so a step makes at most some 16 MiB.
const kInflateStepBytes = 16 << 10;

function crc32Table() {
  const table = new Int32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c;
  }
  return table;
}
const kCrcTable = crc32Table();

function updateCrc32(crc, bytes) {
  let c = ~crc;
  for (let i = 0; i < bytes.length; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

// Names not flagged as UTF-8 are in the code page of the Windows that made
// the zip: IBM PC's (437) on a Western one, the legacy encoding on an East
// Asian one.
const kCp437High =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
  '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// The legacy encoding of the browser's language where it is East Asian
// (locale.js); null for IBM PC's.
function zipNameEncoding(language) {
  const encoding = browserLegacyEncoding(language);
  return ['shift_jis', 'euc-kr', 'gbk', 'big5'].includes(encoding) ? encoding : null;
}

function decodeZipName(bytes, utf8, language) {
  if (utf8) return new TextDecoder().decode(bytes);
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    const encoding = zipNameEncoding(language);
    if (encoding) return new TextDecoder(encoding).decode(bytes);
    return Array.from(bytes, (b) => (b < 0x80 ? String.fromCharCode(b) : kCp437High[b - 0x80]))
      .join('');
  }
}

function view(bytes) {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

function uint64(data, at) {
  const value = data.getBigUint64(at, true);
  if (value > BigInt(Number.MAX_SAFE_INTEGER)) throw new ZipFailure(kZipBroken);
  return Number(value);
}

// The end of the central directory: where the table is, how large, how
// many entries; from the zip64 record where the classic one overflows.
function findTable(blob) {
  const tailStart = Math.max(0, blob.size - (0xffff + 22));
  const tail = readRange(blob, tailStart, blob.size);
  const data = view(tail);
  for (let at = tail.length - 22; at >= 0; --at) {
    if (data.getUint32(at, true) !== 0x06054b50) continue;
    if (at + 22 + data.getUint16(at + 20, true) > tail.length) continue;
    if (data.getUint16(at + 4, true) !== 0 || data.getUint16(at + 6, true) !== 0) {
      throw new ZipFailure(kZipBroken);  // one part of a zip split into several
    }
    let entries = data.getUint16(at + 10, true);
    let size = data.getUint32(at + 12, true);
    let offset = data.getUint32(at + 16, true);
    let end = tailStart + at;
    if (entries === 0xffff || size === 0xffffffff || offset === 0xffffffff) {
      if (at < 20 || data.getUint32(at - 20, true) !== 0x07064b50) throw new ZipFailure(kZipBroken);
      const recordAt = uint64(data, at - 12);
      if (recordAt + 56 > end) throw new ZipFailure(kZipBroken);
      const record = view(readRange(blob, recordAt, recordAt + 56));
      if (record.getUint32(0, true) !== 0x06064b50) throw new ZipFailure(kZipBroken);
      entries = uint64(record, 32);
      size = uint64(record, 40);
      offset = uint64(record, 48);
      end = recordAt;
    }
    if (offset + size > end) throw new ZipFailure(kZipBroken);
    if (size > kMaxTableBytes) throw new ZipFailure(kZipOutOfMemory);
    return { entries, offset, size };
  }
  throw new ZipFailure(kZipBroken);  // no table: not a zip, or one cut short
}

// The zip64 sizes and offset of an entry, each in its extra field where
// the classic field overflows; and the name in UTF-8 that Info-ZIP adds
// where the name itself is in a code page.
function readExtra(extra, entry, rawName) {
  const data = view(extra);
  for (let at = 0; at + 4 <= extra.length;) {
    const id = data.getUint16(at, true);
    const size = data.getUint16(at + 2, true);
    const end = at + 4 + size;
    if (end > extra.length) break;
    if (id === 0x0001) {
      let field = at + 4;
      for (const key of ['size', 'packedSize', 'localOffset']) {
        if (entry[key] !== 0xffffffff) continue;
        if (field + 8 > end) throw new ZipFailure(kZipBroken);
        entry[key] = uint64(data, field);
        field += 8;
      }
    } else if (id === 0x7075 && size > 5 && data.getUint8(at + 4) === 1 &&
               data.getUint32(at + 5, true) === updateCrc32(0, rawName)) {
      entry.path = new TextDecoder().decode(extra.subarray(at + 9, end));
    }
    at = end;
  }
}

// The entries of the zip in `blob`, in the order of its table: { path,
// flags, method, crc, packedSize, size, localOffset }. Names in a code page
// are read in that of the reader's `language`.
export function zipEntries(blob, language) {
  const table = findTable(blob);
  const bytes = readRange(blob, table.offset, table.offset + table.size);
  const data = view(bytes);
  const entries = [];
  let at = 0;
  for (let i = 0; i < table.entries; ++i) {
    if (at + 46 > bytes.length || data.getUint32(at, true) !== 0x02014b50) {
      throw new ZipFailure(kZipBroken);
    }
    const nameSize = data.getUint16(at + 28, true);
    const extraSize = data.getUint16(at + 30, true);
    const commentSize = data.getUint16(at + 32, true);
    const next = at + 46 + nameSize + extraSize + commentSize;
    if (next > bytes.length) throw new ZipFailure(kZipBroken);
    const flags = data.getUint16(at + 8, true);
    const rawName = bytes.subarray(at + 46, at + 46 + nameSize);
    const entry = {
      path: decodeZipName(rawName, (flags & 0x800) !== 0, language),
      flags,
      method: data.getUint16(at + 10, true),
      crc: data.getUint32(at + 16, true),
      packedSize: data.getUint32(at + 20, true),
      size: data.getUint32(at + 24, true),
      localOffset: data.getUint32(at + 42, true),
    };
    readExtra(bytes.subarray(at + 46 + nameSize, at + 46 + nameSize + extraSize), entry, rawName);
    entries.push(entry);
    at = next;
  }
  return entries;
}

// An entry's unpacked bytes, a piece at a time, as a byte source (read(size),
// done) for the converter. Throws a ZipFailure where the entry can't be
// unpacked, or unpacks to other bytes than it declared.
export class ZipEntryReader {
  constructor(blob, entry, sliceBytes) {
    if (entry.flags & 0x41 || entry.method === 99) throw new ZipFailure(kZipEncrypted);
    if (entry.method !== 0 && entry.method !== 8) throw new ZipFailure(kZipMethod);
    if (entry.size > kMaxEntryBytes) throw new ZipFailure(kZipOutOfMemory);
    if (entry.method === 0 && entry.packedSize !== entry.size) throw new ZipFailure(kZipBroken);
    const header = readRange(blob, entry.localOffset, entry.localOffset + 30);
    const data = view(header);
    if (header.length < 30 || data.getUint32(0, true) !== 0x04034b50) {
      throw new ZipFailure(kZipBroken);
    }
    this.blob = blob;
    this.entry = entry;
    this.at = entry.localOffset + 30 + data.getUint16(26, true) + data.getUint16(28, true);
    this.end = this.at + entry.packedSize;
    if (this.end > blob.size) throw new ZipFailure(kZipBroken);
    this.sliceBytes = sliceBytes;
    this.slice = new Uint8Array(0);  // packed bytes read, not yet unpacked
    this.pieces = [];  // unpacked, not yet served
    this.piece = new Uint8Array(0);
    this.served = 0;  // of this.piece
    this.done = 0;  // unpacked bytes served
    this.crc = 0;
    this.finished = false;  // every packed byte unpacked
    this.readMs = 0;
    this.reads = 0;
    if (entry.packedSize && entry.method === 8) {
      this.inflater = new Inflate((bytes) => { if (bytes.length) this.pieces.push(bytes); });
    }
  }

  read(size) {
    while (this.served === this.piece.length) {
      if (this.pieces.length) {
        this.piece = this.pieces.shift();
        this.served = 0;
        this.count(this.piece);
      } else if (!this.finished) {
        this.step();
      } else {
        if (this.done !== this.entry.size || this.crc !== this.entry.crc) {
          throw new ZipFailure(kZipBroken);
        }
        return new Uint8Array(0);
      }
    }
    const bytes = this.piece.subarray(this.served, Math.min(this.served + size, this.piece.length));
    this.served += bytes.length;
    this.done += bytes.length;
    return bytes;
  }

  // Unpacked bytes are counted and summed as they come: past the declared
  // size the entry is broken, before more of it is unpacked.
  count(bytes) {
    if (this.done + (this.piece.length - this.served) > this.entry.size) {
      throw new ZipFailure(kZipBroken);
    }
    this.crc = updateCrc32(this.crc, bytes);
  }

  // Unpacks the next step of packed bytes, reading the next slice of them
  // from the file first where the one read is used up.
  step() {
    if (!this.slice.length && this.at < this.end) {
      const start = performance.now();
      this.slice = readRange(this.blob, this.at, Math.min(this.end, this.at + this.sliceBytes));
      this.readMs += performance.now() - start;
      this.reads += 1;
      this.at += this.slice.length;
    }
    const bytes = this.slice.subarray(0, Math.min(this.slice.length, kInflateStepBytes));
    this.slice = this.slice.subarray(bytes.length);
    const last = !this.slice.length && this.at >= this.end;
    if (this.inflater) {
      try {
        this.inflater.push(bytes, last);
      } catch (error) {
        if (error instanceof RangeError) throw error;
        throw new ZipFailure(kZipBroken);  // not deflate, or cut short
      }
    } else if (bytes.length) {
      this.pieces.push(bytes);
    }
    this.finished = last;
  }
}
