#ifndef CHTCONV_READ_FAILURE_H_
#define CHTCONV_READ_FAILURE_H_

// What follows "Error reading FILE" when a read failed for a reason the
// user can act on. The program and the web page give the same words.
inline constexpr char kOutOfMemoryReason[] = ": out of memory";
inline constexpr char kUtf16Reason[] = ": UTF-16 text, save it as ANSI or UTF-8";

#endif  // CHTCONV_READ_FAILURE_H_
