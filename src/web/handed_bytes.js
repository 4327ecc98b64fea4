// The worker's reads of a file: from the Blob the page passed (FileReaderSync),
// or, where the worker can't read it, from the bytes the page read on its own
// thread and handed over in chunks (transferred, not copied). WebKit opened
// from disk refuses a worker every read of a Blob, its own ones too; the
// page's thread reads them. The converter asks for bytes as it goes and can't
// wait for messages meanwhile, so a handed file's chunks all come before its
// conversion starts; a list read from start to end lets go of each chunk once
// read past, so that the file is never held twice.

// A file's bytes as the page hands them, read as a Blob's would be.
export class HandedBytes {
  constructor(name, size) {
    this.name = name;
    this.size = size;
    this.chunks = [];  // Uint8Array each; null once let go of
    this.starts = [];  // where each chunk starts in the file
    this.received = 0;
  }

  add(buffer) {
    this.starts.push(this.received);
    this.chunks.push(new Uint8Array(buffer));
    this.received += buffer.byteLength;
  }

  get complete() { return this.received >= this.size; }

  // The bytes from `start` to `end`: a view where they lie in one chunk.
  read(start, end) {
    end = Math.min(end, this.received);
    if (start >= end) return new Uint8Array(0);
    let i = this.chunkAt(start);
    const first = this.chunks[i];
    const offset = start - this.starts[i];
    if (end - this.starts[i] <= first.length) return first.subarray(offset, end - this.starts[i]);
    const bytes = new Uint8Array(end - start);
    for (let at = start; at < end; ++i) {
      const chunk = this.chunks[i];
      const from = this.starts[i];
      const part = chunk.subarray(at - from, Math.min(chunk.length, end - from));
      bytes.set(part, at - start);
      at += part.length;
    }
    return bytes;
  }

  // Lets go of the chunks that end at or before `position`.
  forget(position) {
    for (let i = 0; i < this.chunks.length; ++i) {
      const chunk = this.chunks[i];
      if (chunk && this.starts[i] + chunk.length > position) break;
      this.chunks[i] = null;
    }
  }

  chunkAt(position) {
    let low = 0;
    let high = this.starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.starts[middle] <= position) low = middle;
      else high = middle - 1;
    }
    if (!this.chunks[low]) throw new Error(`${this.name}: bytes read after they were let go of`);
    return low;
  }
}

// The bytes of `source` (a Blob or HandedBytes) from `start` to `end`, read
// now; a Blob the browser can't read throws its DOMException.
export function readRange(source, start, end) {
  if (source instanceof HandedBytes) return source.read(start, end);
  return new Uint8Array(new FileReaderSync().readAsArrayBuffer(source.slice(start, end)));
}

// Whether `error`, thrown by a worker's first read of a Blob, says the worker
// can't read it where the page's thread may: the fact that has the page
// read it and hand it over.
export function workerCannotRead(error) {
  return error?.name === 'NotReadableError';
}

// A failed read's reason in the browser's words, for "Error reading: ".
export function readError(error) {
  return error?.message ? `${error.name}: ${error.message}` : String(error?.name ?? error);
}
