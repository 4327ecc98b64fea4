#ifndef CHTCONV_PLATFORM_WINDOWS_PATH_H_
#define CHTCONV_PLATFORM_WINDOWS_PATH_H_

#include <string>
#include <string_view>

// Paths for the wide file functions of Windows.

// Windows takes a path of MAX_PATH (260) units or more only in its
// extended-length form: "\\?\" before the full path, "\\?\UNC\server\share"
// for "\\server\share". That form is passed to the file system as it
// stands, so it must be the full path with "\" separators, as
// GetFullPathNameW makes it. Returns the path to hand to the file
// functions: `path` itself while both it and `full_path` are shorter than
// MAX_PATH or when it has the form already, else the extended form of
// `full_path`; `path` as well when `full_path` is empty (no full path).
std::wstring long_path_form(std::wstring_view path, std::wstring_view full_path);

#ifdef _WIN32
// The path (UTF-8, see text/utf8.h) for the wide file functions, in the
// extended-length form where the plain one is too long.
std::wstring windows_path(std::string_view path);
#endif

#endif  // CHTCONV_PLATFORM_WINDOWS_PATH_H_
