// The one place that chooses the classifier the program runs, from what the
// processor reports.

#include "text/group_classifiers.h"

#if defined(__i386__)
#include <cpuid.h>
#endif

namespace group_classifiers {
namespace {

#if defined(__i386__) || defined(__x86_64__) || defined(__wasm_simd128__)
// Whether the processor runs SSE2: every x86-64 one does, and WebAssembly
// built with SIMD runs its intrinsics in SIMD instructions (a browser
// without them does not load the module); a 32-bit x86 one says so in
// CPUID (leaf 1, EDX bit 26). __get_cpuid() first checks that the
// processor has CPUID at all.
bool has_sse2() {
#if defined(__x86_64__) || defined(__wasm_simd128__)
  return true;
#else
  unsigned eax, ebx, ecx, edx;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
#endif
}
#endif

struct Choice {
  Classifier all[2];
  std::size_t count;
};

Choice make_choice() {
  Choice choice{{{"by words", &classify_by_words}}, 1};
#if defined(__i386__) || defined(__x86_64__) || defined(__wasm_simd128__)
  if (has_sse2()) choice.all[choice.count++] = {"SSE2", &classify_sse2};
#endif
  return choice;
}

// Made once, at the first classification.
const Choice& choice() {
  static const Choice made = make_choice();
  return made;
}

}  // namespace

std::span<const Classifier> available() { return {choice().all, choice().count}; }

Classify chosen() { return available().back().classify; }

}  // namespace group_classifiers
