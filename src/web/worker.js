// Converts the files the page sends, one at a time, with the converter in
// WebAssembly (createChtconv, and its bytes in chtconvWasmBase64, put
// before this script in the page); on request makes the zip of the
// page's cheat files (fflate). Files are read a slice at a time and cheat
// files handed out a block at a time: neither sits whole in the
// WebAssembly memory, and the page stays free while a large list converts.
'use strict';

const kSliceBytes = 32 << 20;  // read from a file at a time: fewer, larger reads are faster
const kPreviewBytes = 200;  // of a name or a code list in the preview
// Findings shown with a file, of however many the list has: enough to see
// what went wrong and where, few enough for any list.
const kShownFindings = 100;
const reader = new FileReaderSync();

// Of the cheat file, put into the browser's storage at a time. Each Blob
// made costs the browser some 40 ms besides its bytes: a 160 MB cheat file
// was kept in 0.7 s in chunks of 64 MiB, 1.2 s in 16 MiB, 2 s in 4 MiB.
const kChunkBytes = 64 << 20;

let job = null;  // the conversion under way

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
  }
  // The whole cheat file.
  finish() {
    if (this.used) this.keep();
    this.chunk = null;
    return new Blob(this.parts, { type: 'application/octet-stream' });
  }
}

// A slice source over a Blob: serves reads of any size from slices of
// kSliceBytes, fewer calls into the browser than the converter's blocks.
class SliceReader {
  constructor(blob) {
    this.blob = blob;
    this.at = 0;  // where the slice held starts in the blob
    this.slice = new Uint8Array(0);
    this.used = 0;  // bytes of the slice served
    this.readMs = 0;  // time spent in the browser's reads
  }
  // Up to `size` bytes, an empty array at the end; throws when the browser
  // can't read the file (it was changed or removed since it was chosen).
  read(size) {
    if (this.used === this.slice.length) {
      this.at += this.slice.length;
      if (this.at >= this.blob.size) return new Uint8Array(0);
      const end = Math.min(this.at + kSliceBytes, this.blob.size);
      const start = performance.now();
      this.slice = new Uint8Array(reader.readAsArrayBuffer(this.blob.slice(this.at, end)));
      this.readMs += performance.now() - start;
      this.used = 0;
      if (this.slice.length === 0) return this.slice;
    }
    const bytes = this.slice.subarray(this.used, Math.min(this.used + size, this.slice.length));
    this.used += bytes.length;
    return bytes;
  }
  get done() { return this.at + this.used; }
}

function decodeBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const ready = createChtconv({
  wasmBinary: decodeBase64(chtconvWasmBase64),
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
      console.warn(`reading ${job.file.name}:`, error);
      return null;
    }
  },
  // A Blob the browser can't make (out of memory) fails the cheat file.
  writeOutput(bytes) {
    try {
      job.output.write(bytes);
      return true;
    } catch (error) {
      console.warn(`keeping ${job.file.name}:`, error);
      return false;
    }
  },
  // The name and codes as bytes: the page decodes them in the encoding the
  // player chooses.
  previewRecord(name, codes) {
    job.preview.push({ name, codes });
  },
  // What chtconv --check would say of the list: the line, the words and the
  // line's text, as bytes in the list's encoding.
  finding(line, message, text) {
    job.findings.push({ line, message: new TextDecoder().decode(message), text });
  },
  // What the conversion came to, with the program's message for a failure.
  result(result) {
    job.result = result;
  },
});

function convert(module, { file, preview }) {
  const start = performance.now();
  const name = module.ccall('chtconv_output_name', 'string', ['string'], [file.name]);
  job = {
    file, input: new SliceReader(file), output: new ChunkKeeper(file.size), preview: [],
    findings: [], reported: 0, step: Math.max(file.size / 100, kSliceBytes), result: null,
  };
  try {
    module._chtconv_convert(file.size, preview, kShownFindings);
    const { result } = job;
    if (!result.converted) throw result.message;
    let blob;
    try {
      blob = job.output.finish();
    } catch (error) {
      console.warn(`keeping ${name}:`, error);
      throw messages.writeError;
    }
    const { readMs } = job.input;
    const { keepMs } = job.output;
    postMessage({
      type: 'converted', name, blob, records: result.cheats, preview: job.preview,
      findings: job.findings, findingCount: result.findings,
      times: { readMs, keepMs, convertMs: performance.now() - start - readMs - keepMs },
    });
  } finally {
    job = null;
  }
}

// One zip of the given cheat files, each deflated, read a slice at a time.
function zip({ files }) {
  const parts = [];
  const archive = new fflate.Zip((error, chunk) => {
    if (error) throw error;
    parts.push(chunk);
  });
  for (const { name, blob } of files) {
    const entry = new fflate.ZipDeflate(name, { level: 6 });
    archive.add(entry);
    const input = new SliceReader(blob);
    for (;;) {
      const bytes = input.read(kSliceBytes);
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
            reported: 0, step: Infinity, file: { name: 'the warm-up' }, result: null };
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

onmessage = async ({ data }) => {
  let module;
  try {
    module = await ready;
  } catch (error) {
    postMessage({ type: 'failed', message: `The converter could not start: ${error}`, broken: true });
    return;
  }
  try {
    if (data.type === 'convert') convert(module, data);
    else if (data.type === 'zip') zip(data);
  } catch (error) {
    // A message of ours, or a fault of the browser or the converter, after
    // which the page starts a new worker for the next file; the script's
    // own memory running out is the list's, as in the program.
    if (typeof error === 'string') {
      postMessage({ type: 'failed', message: error });
    } else if (error instanceof RangeError) {
      const message = data.type === 'convert' ? messages.outOfMemory : 'Out of memory';
      postMessage({ type: 'failed', message, broken: true });
    } else {
      postMessage({ type: 'failed', message: String(error), broken: true });
    }
  }
};
