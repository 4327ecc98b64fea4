// Before the unit tests built into WebAssembly run in node: the variables
// the tests read (CHTCONV_TEST_CLASSIFIER) are passed into the module's
// environment, which otherwise holds only emscripten's defaults; and the
// loader reads its WebAssembly from the file, not through node's fetch(),
// which takes no file paths.
var fetch = undefined;
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) {
    if (name.startsWith('CHTCONV_')) ENV[name] = process.env[name];
  }
});
