// Converts the files the page sends, one at a time, with the converter in
// WebAssembly (its loader and its bytes, which the build of the page
// bundles); on request makes the zip of the page's cheat files (fflate).
// Each file is first told by its first block (sniff.js): a list is
// converted, a zip unpacked and each list in it converted (unzip.js),
// anything else refused with a word of the page's. Files are read a slice
// at a time (where the worker can't read them, from the bytes the page
// hands over: handed_bytes.js) and cheat files handed out a block at a
// time: neither sits whole in the WebAssembly memory, and the page stays
// free while a large list converts. The settings are empty in the page
// players get; a test build of the page makes the sizes below small, so
// that small files cross their boundaries.

import createChtconv from 'chtconv-converter';
import wasmBinary from 'chtconv-wasm';
import settings from 'chtconv-settings';
import { Zip, ZipDeflate } from 'fflate';
import { HandedBytes, readError, readRange, workerCannotRead } from './handed_bytes.js';
import { fileKind, kHeadBytes } from './sniff.js';
import { ZipEntryReader, ZipFailure, zipEntries } from './unzip.js';

// Read from a file at a time: fewer, larger reads are faster.
const kSliceBytes = settings.sliceBytes ?? 32 << 20;
const kPreviewBytes = 200;  // of a name or a code list in the preview
// Findings kept for the page, of however many the list has: every one of
// any list a player would mend by hand, few enough for the page to hold.
const kKeptFindings = 10000;
// Lists taken from one zip at most; the page shows each.
const kMaxListsInZip = 1000;
// Names of the files of a zip passed over told to the page, of however many.
const kPassedOverNames = 20;

// Of the cheat file, put into the browser's storage at a time. Each Blob
// made costs the browser some 40 ms besides its bytes: a 160 MB cheat file
// was kept in 0.7 s in chunks of 64 MiB, 1.2 s in 16 MiB, 2 s in 4 MiB.
const kChunkBytes = settings.chunkBytes ?? 64 << 20;

// The page's own words, for what is no list to convert.
const kNotList = 'not a PAT list';
const kCheatFile = 'already a Tavrin cheat file';

let job = null;  // the conversion under way

// A file that can't be converted, with the words the page shows beside it:
// the worker goes on with the next file. Any other error is a fault of the
// browser or the converter, after which the page starts a new worker.
class FileFailure extends Error {}

// The worker's first read of a file failed where the page's thread may
// read it: the page is asked to hand the file's bytes over.
class Unreadable extends Error {}

// Keeps the cheat file as it is written: each write is copied into one
// chunk, reused, and each full chunk put into a Blob of its own, the
// browser's storage. Fresh memory for every chunk would cost more than the
// conversion: the engine clears it and collects garbage for it. The chunk
// is of kChunkBytes, or less for a small list: twice the list's size,
// about what its cheat file takes.
class ChunkKeeper {
  constructor(inputSize) {
    this.parts = [];
    this.chunk = new Uint8Array(Math.min(kChunkBytes, Math.max(64 << 10, 2 * inputSize)));
    this.used = 0;
    this.keepMs = 0;  // time spent putting chunks into Blobs
    this.chunks = 0;  // chunks kept, for the worker's account of the file
  }
  write(bytes) {
    let at = 0;
    while (at < bytes.length) {
      const n = Math.min(bytes.length - at, this.chunk.length - this.used);
      this.chunk.set(bytes.subarray(at, at + n), this.used);
      this.used += n;
      at += n;
      if (this.used === this.chunk.length) this.keep();
    }
  }
  keep() {
    const start = performance.now();
    this.parts.push(new Blob([this.chunk.subarray(0, this.used)]));
    this.keepMs += performance.now() - start;
    this.used = 0;
    this.chunks += 1;
  }
  // The whole cheat file.
  finish() {
    if (this.used) this.keep();
    this.chunk = null;
    return new Blob(this.parts, { type: 'application/octet-stream' });
  }
}

// A slice source over a Blob (or HandedBytes): serves reads of any size
// from slices of kSliceBytes, fewer calls into the browser than the
// converter's blocks.
class SliceReader {
  constructor(blob) {
    this.blob = blob;
    this.at = 0;  // where the slice held starts in the blob
    this.slice = new Uint8Array(0);
    this.used = 0;  // bytes of the slice served
    this.readMs = 0;  // time spent in the browser's reads
    this.reads = 0;
    this.releasing = false;  // handed bytes let go of as they are read past
  }
  // Handed bytes read past are let go of: the file is read once, from start
  // to end.
  release() {
    this.releasing = true;
  }
  // Up to `size` bytes, an empty array at the end; throws when the browser
  // can't read the file (it was changed or removed since it was chosen).
  read(size) {
    if (this.used === this.slice.length) {
      this.at += this.slice.length;
      if (this.at >= this.blob.size) return new Uint8Array(0);
      const end = Math.min(this.at + kSliceBytes, this.blob.size);
      const start = performance.now();
      if (this.releasing && this.blob instanceof HandedBytes) this.blob.forget(this.at);
      this.slice = readRange(this.blob, this.at, end);
      this.readMs += performance.now() - start;
      this.reads += 1;
      this.used = 0;
      if (this.slice.length === 0) return this.slice;
    }
    const bytes = this.slice.subarray(this.used, Math.min(this.used + size, this.slice.length));
    this.used += bytes.length;
    return bytes;
  }
  get done() { return this.at + this.used; }
}

// A byte source whose first bytes can be looked at before they are served:
// what the file is, and a sample of its names, are told from them.
class Lookahead {
  constructor(source) {
    this.source = source;
    this.head = new Uint8Array(0);
    this.done = 0;
    this.peekMs = 0;  // time spent reading the first bytes
  }
  // The first `size` bytes (fewer where the source ends first).
  peek(size) {
    const parts = [];
    let total = 0;
    while (total < size) {
      const bytes = this.source.read(size - total);
      if (!bytes.length) break;
      parts.push(bytes);
      total += bytes.length;
    }
    this.head = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      this.head.set(part, at);
      at += part.length;
    }
    this.peekMs = this.source.readMs;
    return this.head;
  }
  read(size) {
    const bytes = this.done < this.head.length
      ? this.head.subarray(this.done, Math.min(this.head.length, this.done + size))
      : this.source.read(size);
    this.done += bytes.length;
    return bytes;
  }
  // Time spent reading since the first bytes were looked at.
  get readMs() { return this.source.readMs - this.peekMs; }
}

const ready = createChtconv({
  wasmBinary,
  previewBytes: kPreviewBytes,
  readInput(size) {
    try {
      const bytes = job.input.read(size);
      if (job.input.done - job.reported >= job.step) {
        job.reported = job.input.done;
        postMessage({ type: 'progress', done: job.reported });
      }
      return bytes;
    } catch (error) {
      console.warn(`reading ${job.name}:`, error);
      job.input.failure = error;  // why, for the page's message
      return null;
    }
  },
  // A Blob the browser can't make (out of memory) fails the cheat file.
  writeOutput(bytes) {
    try {
      job.output.write(bytes);
      return true;
    } catch (error) {
      console.warn(`keeping ${job.name}:`, error);
      return false;
    }
  },
  // The name and codes as bytes: the page decodes them in the encoding the
  // player chooses.
  previewRecord(name, codes) {
    job.preview.push({ name, codes });
  },
  // What chtconv --check would say of the list: the line, the words and the
  // line's text, as bytes: the words quote the list, in its encoding, which
  // the page decodes them in as it does the names; then the kind's name and
  // how to mend the line.
  finding(line, column, message, text, kind, mend) {
    job.findings.push({ line, column, message, text, kind, mend });
  },
  // What the conversion came to, with the program's message for a failure.
  result(result) {
    job.result = result;
  },
});

// Converts the list `fileName` that `input` serves, of `size` bytes: the
// cheat file and what the page shows of it.
function convert(module, { fileName, input, size, preview }) {
  const start = performance.now();
  const name = module.ccall('chtconv_output_name', 'string', ['string'], [fileName]);
  job = {
    name: fileName, input, output: new ChunkKeeper(size), preview: [],
    findings: [], reported: 0, step: Math.max(size / 100, kSliceBytes), result: null,
  };
  try {
    module._chtconv_convert(size, preview, kKeptFindings);
    const { result } = job;
    if (!result.converted) throw new FileFailure(result.message);
    let blob;
    try {
      blob = job.output.finish();
    } catch (error) {
      console.warn(`keeping ${name}:`, error);
      throw new FileFailure(messages.writeError);
    }
    const { readMs } = job.input;
    const { keepMs, chunks } = job.output;
    return {
      type: 'converted', name, blob, records: result.cheats, preview: job.preview,
      findings: job.findings, findingCount: result.findings,
      times: { readMs, keepMs, convertMs: performance.now() - start - readMs - keepMs, chunks },
    };
  } finally {
    job = null;
  }
}

// The failure of a read that failed in the script, not in the converter:
// a zip's reason, the worker's memory running out, or the browser's reason.
function readFailure(error) {
  if (error instanceof ZipFailure) return new FileFailure(`Error reading: ${error.message}`);
  if (error instanceof RangeError) return new FileFailure(messages.outOfMemory);
  return new FileFailure(`Error reading: ${readError(error)}`);
}

// The failure of the first read of `blob` by `source`: Unreadable where
// the worker can't read the Blob and the page's thread may.
function firstReadFailure(error, source, blob) {
  if (source.reads === 0 && !(blob instanceof HandedBytes) && workerCannotRead(error)) {
    return new Unreadable(`Error reading: ${readError(error)}`);
  }
  return readFailure(error);
}

// What the file whose first block is `head` is (sniff.js), the converter
// telling whether it reads it as UTF-16 text, which it refuses.
function kindOf(module, head) {
  const utf16 = module.ccall('chtconv_starts_as_utf16', 'number', ['array', 'number'],
                             [head, head.length]) !== 0;
  return fileKind(head, { utf16 });
}

// The first block of `input` (a Lookahead), which tells what the file is;
// `blob`, where given, is the file's, whose first read this is.
function headOf(input, fileName, blob = null) {
  try {
    return input.peek(kHeadBytes);
  } catch (error) {
    console.warn(`reading ${fileName}:`, error);
    throw blob ? firstReadFailure(error, input.source, blob) : readFailure(error);
  }
}

// Converts the list `input` serves, whose first block is `head`, or
// refuses what is no list; hands the page the first block's lines as a
// sample of the list's names.
function takeList(module, { fileName, input, size, preview, head }) {
  const kind = kindOf(module, head);
  if (kind === 'zip' || kind === 'not a list') throw new FileFailure(kNotList);
  if (kind === 'cheat file') throw new FileFailure(kCheatFile);
  input.source.release?.();
  let result;
  try {
    result = convert(module, { fileName, input, size, preview });
  } catch (error) {
    if (input.failure) throw readFailure(input.failure);
    throw error;
  }
  // Reading the first bytes, before the conversion, is reading too; and how
  // many reads of the file it took.
  result.times.readMs += input.peekMs;
  result.times.reads = input.source.reads;
  const lineEnd = head.length < size ? head.lastIndexOf(0x0a) : head.length - 1;
  result.sample = head.slice(0, lineEnd + 1);
  return result;
}

// The file's name in a zip, without its folders.
function baseName(path) {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

// What in a zip is a list: its .pat files or, where it has none, its .txt
// files (a readme beside .pat lists is no list). Folders, and the copies of
// file attributes macOS adds (__MACOSX/), are left out.
function sortZip(entries) {
  const files = entries.filter(({ path }) => !/[/\\]$/.test(path) &&
                                             !/^(.*[/\\])?__MACOSX[/\\]/.test(path));
  const pat = files.filter(({ path }) => /\.pat$/i.test(path));
  const lists = new Set((pat.length ? pat : files.filter(({ path }) => /\.txt$/i.test(path)))
    .slice(0, kMaxListsInZip));
  return { lists: [...lists], passedOver: files.filter((entry) => !lists.has(entry)) };
}

// Each list in the zip `file` converted as if dropped, one after the
// other, each told to the page as it starts and ends; then what was passed
// over (the first names of it, and how many).
function takeZip(module, { file, preview, language }) {
  let entries;
  try {
    entries = zipEntries(file, language);
  } catch (error) {
    console.warn(`reading ${file.name}:`, error);
    throw readFailure(error);
  }
  const { lists, passedOver } = sortZip(entries);
  for (const entry of lists) {
    const fileName = baseName(entry.path);
    postMessage({ type: 'member', name: fileName, size: entry.size, at: entry.localOffset });
    let result;
    try {
      const input = new Lookahead(new ZipEntryReader(file, entry, kSliceBytes));
      const head = headOf(input, fileName);
      result = takeList(module, { fileName, input, size: entry.size, preview, head });
    } catch (error) {
      const failure = error instanceof ZipFailure ? readFailure(error) : error;
      if (!(failure instanceof FileFailure)) throw error;
      result = { type: 'failed', message: failure.message };
    }
    postMessage({ type: 'member done', result });
  }
  return { type: 'unzipped', lists: lists.length, passedOverCount: passedOver.length,
           passedOver: passedOver.slice(0, kPassedOverNames).map(({ path }) => path) };
}

// A file the page was given (with the reader's language): a list, a zip
// of lists, or neither.
function take(module, request) {
  const { file, preview } = request;
  const input = new Lookahead(new SliceReader(file));
  const head = headOf(input, file.name, file);
  postMessage(kindOf(module, head) === 'zip' ? takeZip(module, request)
    : takeList(module, { fileName: file.name, input, size: file.size, preview, head }));
}

// One zip of the given cheat files, each deflated, read a slice at a time.
function zip({ files }) {
  const parts = [];
  const archive = new Zip((error, chunk) => {
    if (error) throw error;
    parts.push(chunk);
  });
  for (const [i, { name, blob }] of files.entries()) {
    const entry = new ZipDeflate(name, { level: 6 });
    archive.add(entry);
    const input = new SliceReader(blob);
    input.release();
    for (;;) {
      let bytes;
      try {
        bytes = input.read(kSliceBytes);
      } catch (error) {
        if (i === 0) throw firstReadFailure(error, input, blob);
        throw error;
      }
      const last = input.done >= blob.size;
      entry.push(bytes, last);
      if (last) break;
    }
  }
  archive.end();
  postMessage({ type: 'zipped', blob: new Blob(parts, { type: 'application/zip' }) });
}

// A source over bytes in memory, for the warm-up.
class MemoryReader {
  constructor(bytes) {
    this.bytes = bytes;
    this.done = 0;
  }
  read(size) {
    const bytes = this.bytes.subarray(this.done, Math.min(this.done + size, this.bytes.length));
    this.done += bytes.length;
    return bytes;
  }
}

// The browser first compiles the converter for a quick start, and only the
// code that has run a while again for speed; a conversion under way keeps
// the code it started with to its end, which made the first large file of
// a visit half again as slow as the next. A few conversions of a small
// made-up list, once the page has been told the converter is ready, have
// the fast code in place for the first file.
function warmUp(module) {
  const lines = [];
  for (let i = 0; i < 2000; ++i) {
    const code = (0xff0000 + i).toString(16).toUpperCase();
    lines.push(`${code}:0005\t- Infinite lives ${i}`, `${code}:0001\t\\_ Level select`,
               `${code}:0002\t/ - Level select`, `NOTA-CODE\t- Player ${i}`,
               `${code}:00FF\t|\\ Weapons`, `${code}:0003\t| |- x Laser`, `${code}:0004\t|/`);
  }
  const bytes = new TextEncoder().encode(lines.join('\r\n') + '\r\n');
  for (let round = 0; round < 3; ++round) {
    job = { input: new MemoryReader(bytes), output: { write() {} }, preview: [], findings: [],
            reported: 0, step: Infinity, name: 'the warm-up', result: null };
    module._chtconv_convert(bytes.length, 0, 0);
  }
  job = null;
}

// The converter's words for the failures the script meets itself.
const messages = {};

// The page learns at once whether the converter started.
ready.then((module) => {
  messages.outOfMemory = module.ccall('chtconv_out_of_memory_message', 'string', [], []);
  messages.writeError = module.ccall('chtconv_write_error_message', 'string', [], []);
  postMessage({ type: 'ready' });
  warmUp(module);
}, (error) => postMessage({ type: 'broken', message: String(error) }));

// A job whose files' bytes the page hands over, waiting for them: its
// message, and the files, each a HandedBytes, whose chunks come in order.
let handed = null;

// The job's files as HandedBytes where the page hands their bytes over
// (its message names them, `handed`), as the Blobs it passed otherwise.
function withHandedFiles(data) {
  const files = data.handed.map(({ name, size }) => new HandedBytes(name, size));
  const job = data.type === 'convert' ? { ...data, file: files[0] }
    : { ...data, files: files.map((bytes) => ({ name: bytes.name, blob: bytes })) };
  return { job, files };
}

// The job in `data` once every file's bytes are there.
function nextJob(data) {
  if (data.type === 'bytes') {
    handed.files.find((file) => !file.complete).add(data.bytes);
  } else if (data.handed) {
    handed = withHandedFiles(data);
  } else {
    return data;
  }
  if (!handed.files.every((file) => file.complete)) return null;
  const { job } = handed;
  handed = null;
  return job;
}

onmessage = async ({ data: message }) => {
  let module;
  try {
    module = await ready;
  } catch (error) {
    postMessage({ type: 'failed', message: `The converter could not start: ${error}`, broken: true });
    return;
  }
  const data = nextJob(message);
  if (!data) return;
  try {
    if (data.type === 'convert') take(module, data);
    else if (data.type === 'zip') zip(data);
  } catch (error) {
    // A file that failed, or a fault of the browser or the converter, after
    // which the page starts a new worker for the next file; the script's
    // own memory running out is the list's, as in the program.
    if (error instanceof Unreadable) {
      postMessage({ type: 'unreadable', message: error.message });
    } else if (error instanceof FileFailure) {
      postMessage({ type: 'failed', message: error.message });
    } else if (error instanceof RangeError) {
      const message = data.type === 'convert' ? messages.outOfMemory : 'Out of memory';
      postMessage({ type: 'failed', message, broken: true });
    } else {
      postMessage({ type: 'failed', message: String(error), broken: true });
    }
  }
};
