#ifndef CHTCONV_FUZZ_FUZZ_CHECK_H_
#define CHTCONV_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

// Ends the run when an invariant fails, so that libFuzzer keeps the input
// and a corpus replay fails.
inline void fuzz_check(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "invariant failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

#endif  // CHTCONV_FUZZ_FUZZ_CHECK_H_
