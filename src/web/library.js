// The script's side of the converter's streams, preview and findings
// (src/platform/js_stream_web.cc, src/main_web.cc), linked into the
// loader. The worker puts readInput, writeOutput, previewRecord, finding
// and result on the module; these hand the bytes between them and the WebAssembly
// memory.
mergeInto(LibraryManager.library, {
  chtconv_js_read: function (buffer, size) {
    var bytes = Module['readInput'](size >>> 0);
    if (bytes === null) return -1;
    HEAPU8.set(bytes, buffer >>> 0);
    return bytes.length;
  },
  // The bytes are lent, valid until the call returns: the script copies
  // them where it keeps the cheat file.
  chtconv_js_write: function (data, size) {
    data >>>= 0;
    return Module['writeOutput'](HEAPU8.subarray(data, data + (size >>> 0))) ? 1 : 0;
  },
  // A record for the page's preview: the start of its name and codes, at
  // most previewBytes of each, and whether they were cut.
  chtconv_js_preview: function (name, nameSize, codes, codesSize) {
    var limit = Module['previewBytes'];
    var take = function (at, size) {
      at >>>= 0;
      size >>>= 0;
      return { bytes: HEAPU8.slice(at, at + Math.min(size, limit)), cut: size > limit };
    };
    Module['previewRecord'](take(name, nameSize), take(codes, codesSize));
  },
  // A finding for the page: its line and column, its words (ASCII but for a name the
  // list gives, so bytes), the line's text, already cut to a length to
  // show, and its kind's name and mend (ASCII).
  chtconv_js_finding: function (line, column, message, messageSize, text, textSize, kind,
                                kindSize, mend, mendSize) {
    var bytes = function (at, size) {
      at >>>= 0;
      return HEAPU8.slice(at, at + (size >>> 0));
    };
    Module['finding'](line, column, bytes(message, messageSize), bytes(text, textSize),
                      UTF8ToString(kind >>> 0, kindSize >>> 0),
                      UTF8ToString(mend >>> 0, mendSize >>> 0));
  },
  // What a conversion came to (main_web.cc's PageResult).
  chtconv_js_result: function (converted, cheats, findings, message, messageSize) {
    message >>>= 0;
    Module['result']({
      converted: converted !== 0,
      cheats: cheats,
      findings: findings,
      message: UTF8ToString(message, messageSize >>> 0),
    });
  },
});
