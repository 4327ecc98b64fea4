// The SSE2 classifier: sixteen bytes a step. Its functions are compiled for
// SSE2 by their target attribute, whatever the build's own target, and
// nothing else is: a 32-bit program that runs on a processor without SSE2
// calls none of them (group_classifiers::chosen() decides). So this file
// defines no inline function or template that code compiled for another
// target could share, and the intrinsics it uses are always inlined. The
// web page's WebAssembly, built with SIMD (-msimd128 -msse2), runs the same
// code: emscripten's SSE2 header gives each intrinsic in WebAssembly's
// 128-bit instructions.

#include "text/group_classifiers.h"

#if defined(__i386__) || defined(__x86_64__) || defined(__wasm_simd128__)

#include <emmintrin.h>

#include <cstring>

namespace group_classifiers {

// A 32-bit Windows program's stack is aligned to 4 bytes, not 16, and SSE2
// values spilled to it need 16: the entry realigns it.
#if defined(__i386__)
#define CHTCONV_SSE2_ENTRY __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define CHTCONV_SSE2_ENTRY __attribute__((target("sse2")))
#endif

CHTCONV_SSE2_ENTRY void classify_sse2(const char* text, std::size_t groups, std::uint64_t* lf,
                                      std::uint64_t* space, std::uint64_t* nul_cr_lf) {
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i zero = _mm_setzero_si128();
  // TAB to CR moved to the lowest signed values, -128 to -124.
  const __m128i tab_to_lowest = _mm_set1_epi8(static_cast<char>(0x80 - '\t'));
  const __m128i above_cr = _mm_set1_epi8(static_cast<char>(0x80 + '\r' - '\t' + 1));
  for (std::size_t group = 0; group < groups; ++group, text += kGroupSize) {
    for (std::size_t step = 0; step < 4; ++step) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * step));
      const __m128i is_lf = _mm_cmpeq_epi8(b, line_feed);
      const __m128i tab_to_cr = _mm_cmplt_epi8(_mm_add_epi8(b, tab_to_lowest), above_cr);
      const __m128i is_space = _mm_or_si128(tab_to_cr, _mm_cmpeq_epi8(b, blank));
      const __m128i is_nul_cr_lf =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, zero), _mm_cmpeq_epi8(b, cr)), is_lf);
      // The sixteen bits of each step are stored straight to their place in
      // the word (the machine is little-endian).
      const auto lf_bits = static_cast<std::uint16_t>(_mm_movemask_epi8(is_lf));
      const auto space_bits = static_cast<std::uint16_t>(_mm_movemask_epi8(is_space));
      const auto nul_cr_lf_bits = static_cast<std::uint16_t>(_mm_movemask_epi8(is_nul_cr_lf));
      std::memcpy(reinterpret_cast<unsigned char*>(lf + group) + 2 * step, &lf_bits, 2);
      std::memcpy(reinterpret_cast<unsigned char*>(space + group) + 2 * step, &space_bits, 2);
      std::memcpy(reinterpret_cast<unsigned char*>(nul_cr_lf + group) + 2 * step, &nul_cr_lf_bits,
                  2);
    }
  }
}

}  // namespace group_classifiers

#endif
