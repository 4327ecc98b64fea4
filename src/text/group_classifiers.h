#ifndef CHTCONV_TEXT_GROUP_CLASSIFIERS_H_
#define CHTCONV_TEXT_GROUP_CLASSIFIERS_H_

#include <cstddef>
#include <cstdint>
#include <span>

// The ways to classify bytes into the masks of ByteMasks, a group of
// kGroupSize bytes into one word of each mask: one that any processor runs,
// and one for each instruction set worth taking where the processor has it.
// They give the same masks. The program runs the one chosen() gives; the
// rest of the code does not know which.
namespace group_classifiers {

inline constexpr std::size_t kGroupSize = 64;

// Classifies `groups` groups of kGroupSize bytes from `text` into the
// words of the masks from `lf`, `space` and `nul_cr_lf` (see ByteMasks).
using Classify = void (*)(const char* text, std::size_t groups, std::uint64_t* lf,
                          std::uint64_t* space, std::uint64_t* nul_cr_lf);

struct Classifier {
  const char* name;
  Classify classify;
};

// A machine word of bytes a step (eight, or four on 32-bit machines): any
// processor.
void classify_by_words(const char* text, std::size_t groups, std::uint64_t* lf,
                       std::uint64_t* space, std::uint64_t* nul_cr_lf);

#if defined(__i386__) || defined(__x86_64__) || defined(__wasm_simd128__)
// Sixteen bytes a step with SSE2, which every x86-64 processor has and a
// 32-bit x86 one may lack; in the web page's WebAssembly, the same code in
// WebAssembly's 128-bit SIMD instructions (emscripten's SSE2 header).
void classify_sse2(const char* text, std::size_t groups, std::uint64_t* lf, std::uint64_t* space,
                   std::uint64_t* nul_cr_lf);
#endif

// Every classifier this processor runs, the portable one first.
std::span<const Classifier> available();

// The classifier the program runs: the fastest this processor runs, chosen
// once from what the processor reports.
Classify chosen();

}  // namespace group_classifiers

#endif  // CHTCONV_TEXT_GROUP_CLASSIFIERS_H_
