// Before the unit tests built into WebAssembly run in node: the loader reads
// its WebAssembly from the file, not through node's fetch(), which takes no
// file paths.
var fetch = undefined;
