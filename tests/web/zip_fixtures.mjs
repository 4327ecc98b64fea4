// Zips for the page test, written byte by byte so that each can be wrong in
// one chosen way: an entry's flags, method, checksum or sizes can be given
// instead of the true ones, its sizes can follow its data (a data
// descriptor, as zips written in one pass have), and a size can be given
// in the zip64 extra field. Good zips come from Python's zipfile.

import { deflateRawSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function header(fields) {
  const size = fields.reduce((sum, [bytes]) => sum + bytes, 0);
  const buffer = Buffer.alloc(size);
  let at = 0;
  for (const [bytes, value] of fields) {
    if (bytes === 2) buffer.writeUInt16LE(value, at);
    else if (bytes === 4) buffer.writeUInt32LE(value, at);
    else buffer.writeBigUInt64LE(BigInt(value), at);
    at += bytes;
  }
  return buffer;
}

// entries: { name, data (Buffer), method (8, deflated, by default; any
// other stores the data as it is), and any of flags, crc, size, packedSize
// (as written), descriptor (sizes after the data), zip64Size (the size in
// the zip64 extra field), nameBytes (the name in a code page, not flagged
// as UTF-8) }.
export function makeZip(entries) {
  const parts = [];
  const directory = [];
  let at = 0;
  for (const entry of entries) {
    const method = entry.method ?? 8;
    const packed = method === 8 ? deflateRawSync(entry.data) : entry.data;
    const name = entry.nameBytes ?? Buffer.from(entry.name);
    const flags = (entry.flags ?? 0) | (entry.descriptor ? 8 : 0) | (entry.nameBytes ? 0 : 0x800);
    const crc = entry.crc ?? crc32(entry.data);
    const size = entry.zip64Size !== undefined ? 0xffffffff : entry.size ?? entry.data.length;
    const packedSize = entry.packedSize ?? packed.length;
    const extra = entry.zip64Size !== undefined ? header([[2, 1], [2, 8], [8, entry.zip64Size]])
      : Buffer.alloc(0);
    const local = header([[4, 0x04034b50], [2, 20], [2, flags], [2, method], [2, 0], [2, 0x21],
                          [4, entry.descriptor ? 0 : crc],
                          [4, entry.descriptor ? 0 : packedSize],
                          [4, entry.descriptor ? 0 : size],
                          [2, name.length], [2, extra.length]]);
    const descriptor = entry.descriptor
      ? header([[4, 0x08074b50], [4, crc], [4, packedSize], [4, size]]) : Buffer.alloc(0);
    parts.push(local, name, extra, packed, descriptor);
    directory.push(Buffer.concat([
      header([[4, 0x02014b50], [2, 20], [2, 20], [2, flags], [2, method], [2, 0], [2, 0x21],
              [4, crc], [4, packedSize], [4, size], [2, name.length], [2, extra.length], [2, 0],
              [2, 0], [2, 0], [4, 0], [4, at]]),
      name, extra]));
    at += local.length + name.length + extra.length + packed.length + descriptor.length;
  }
  const table = Buffer.concat(directory);
  const end = header([[4, 0x06054b50], [2, 0], [2, 0], [2, entries.length], [2, entries.length],
                      [4, table.length], [4, at], [2, 0]]);
  return Buffer.concat([...parts, table, end]);
}
