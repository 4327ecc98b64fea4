#ifndef CHTCONV_PLATFORM_FILE_NAME_H_
#define CHTCONV_PLATFORM_FILE_NAME_H_

#include <cstddef>
#include <string>
#include <string_view>

// File names as this system takes them. Names are UTF-8 (see
// text/utf8.h).

// The most one file name may hold, as file_name_length() measures it: 255
// bytes on Linux (NAME_MAX of its file systems), 255 UTF-16 units on
// Windows (NTFS, and a long name on FAT).
inline constexpr std::size_t kMaxFileName = 255;

// The length of `name` as this system measures a file name: its bytes on
// Linux, its UTF-16 units on Windows.
std::size_t file_name_length(std::string_view name);

// Where the file name in `path` starts: after the last directory separator,
// "/" on Linux, and on Windows "\", "/" or a drive's ":" (bytes that UTF-8
// uses for nothing else); 0 where there is none.
std::size_t file_name_start(std::string_view path);

// The length in bytes of the longest start of `text`, in whole characters,
// whose file_name_length() is at most `room`.
std::size_t fitting_length(std::string_view text, std::size_t room);

// The length in bytes of the longest start of `base`, in whole characters,
// that this system takes as a file name with `extension` after it: the name
// fits kMaxFileName, and on Windows a base that the ANSI code page spells
// keeps to 255 bytes in that code page, as it always has.
std::size_t base_name_cut(std::string_view base, std::string_view extension);

// The cut of Windows, on any system so that tests can run it with a code
// page of their own: `ansi_length` gives the bytes of one character
// (UTF-16) in the ANSI code page, 0 when the code page lacks it.
std::size_t windows_base_name_cut(std::string_view base, std::string_view extension,
                                  std::size_t (*ansi_length)(std::wstring_view character));

// The name of a new file beside `target` (a path): ".game.dat.chtconv-XXXXXX"
// in the directory of `target`, whose file name is cut, at a character,
// so that the whole name fits kMaxFileName. Hidden on Linux, and it says
// what it is. The end is temporary_name_suffix(time, process_id).
std::string temporary_name(std::string_view target, unsigned long long time,
                           unsigned long long process_id);

// ".chtconv-" and six letters or digits drawn from the time, the process's
// id and a count of the calls: each call gives another, for where a name is
// taken.
std::string temporary_name_suffix(unsigned long long time, unsigned long long process_id);

#endif  // CHTCONV_PLATFORM_FILE_NAME_H_
