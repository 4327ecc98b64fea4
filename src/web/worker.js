// Converts the files the page sends, one at a time, with the converter in
// WebAssembly (chtconv.js, chtconv.wasm); also makes the zip of several
// cheat files (fflate.js). Files are read a slice at a time and cheat files
// handed out a block at a time: neither sits whole in the WebAssembly
// memory, and the page stays free while a large list converts.
'use strict';
importScripts('chtconv.js', 'fflate.js');

const kSliceBytes = 4 << 20;  // read from a file at a time: fewer, larger reads are faster
const kPreviewBytes = 200;  // of a name or a code list in the preview
const reader = new FileReaderSync();

let job = null;  // the conversion under way

// A slice source over a Blob: serves reads of any size from slices of
// kSliceBytes, fewer calls into the browser than the converter's blocks.
class SliceReader {
  constructor(blob) {
    this.blob = blob;
    this.at = 0;  // where the slice held starts in the blob
    this.slice = new Uint8Array(0);
    this.used = 0;  // bytes of the slice served
  }
  // Up to `size` bytes, an empty array at the end; throws when the browser
  // can't read the file (it was changed or removed since it was chosen).
  read(size) {
    if (this.used === this.slice.length) {
      this.at += this.slice.length;
      if (this.at >= this.blob.size) return new Uint8Array(0);
      const end = Math.min(this.at + kSliceBytes, this.blob.size);
      this.slice = new Uint8Array(reader.readAsArrayBuffer(this.blob.slice(this.at, end)));
      this.used = 0;
      if (this.slice.length === 0) return this.slice;
    }
    const bytes = this.slice.subarray(this.used, Math.min(this.used + size, this.slice.length));
    this.used += bytes.length;
    return bytes;
  }
  get done() { return this.at + this.used; }
}

// Names and codes are bytes in whatever encoding the list has: shown as
// UTF-8 where they are valid UTF-8, else in Windows' Western code page,
// where most lists come from.
const western = new TextDecoder('windows-1252');
function text({ bytes, cut }) {
  let decoded;
  try {
    // A cut name may end inside a character, which is left out.
    decoded = new TextDecoder('utf-8', { fatal: true }).decode(bytes, { stream: cut });
  } catch {
    decoded = western.decode(bytes);
  }
  return cut ? decoded + '\u2026' : decoded;
}

const ready = createChtconv({
  previewBytes: kPreviewBytes,
  readInput(size) {
    try {
      const bytes = job.input.read(size);
      if (job.input.done - job.reported >= job.step) {
        job.reported = job.input.done;
        postMessage({ type: 'progress', id: job.id, done: job.reported, total: job.file.size });
      }
      return bytes;
    } catch (error) {
      console.warn(`reading ${job.file.name}:`, error);
      return null;
    }
  },
  writeOutput(bytes) {
    job.output.push(bytes);
    return true;
  },
  previewRecord(name, codes) {
    job.preview.push({ name: text(name), codes: text(codes) });
  },
});

function convert(module, { id, file, preview }) {
  const name = module.ccall('chtconv_output_name', 'string', ['string'], [file.name]);
  job = {
    id, file, input: new SliceReader(file), output: [], preview: [],
    reported: 0, step: Math.max(file.size / 100, kSliceBytes),
  };
  try {
    const status = module._chtconv_convert(file.size, preview);
    if (status === 1) throw `Error reading ${file.name}`;
    if (status === 3) throw `Error reading ${file.name}: out of memory`;
    if (status !== 0) throw 'Error writing cheat file';
    let blob;
    try {
      blob = new Blob(job.output, { type: 'application/octet-stream' });
    } catch (error) {
      console.warn(`keeping ${name}:`, error);
      throw 'Error writing cheat file';
    }
    postMessage({
      type: 'converted', id, name, blob, records: module._chtconv_records(), preview: job.preview,
    });
  } finally {
    job = null;
  }
}

// One zip of the given cheat files, each deflated, read a slice at a time.
function zip({ id, files }) {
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
  postMessage({ type: 'zipped', id, blob: new Blob(parts, { type: 'application/zip' }) });
}

onmessage = async ({ data }) => {
  let module;
  try {
    module = await ready;
  } catch (error) {
    postMessage({ type: 'failed', id: data.id, message: `The converter could not be loaded: ${error}` });
    return;
  }
  try {
    if (data.type === 'convert') convert(module, data);
    else if (data.type === 'zip') zip(data);
  } catch (error) {
    // A message of ours, or a fault of the browser or the converter, after
    // which the page starts a new worker for the next file.
    if (typeof error === 'string') {
      postMessage({ type: 'failed', id: data.id, message: error });
    } else {
      const message = error instanceof RangeError ? 'Out of memory' : String(error);
      postMessage({ type: 'failed', id: data.id, message, broken: true });
    }
  }
};
