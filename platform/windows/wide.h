// What the Windows realisations share: names between UTF-8 (as the rest
// of the program holds them) and UTF-16 (as Windows takes them), the C
// library's descriptors over Windows' handles, and Windows' error codes
// as error numbers.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kelimora::win {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);
// The same without allocating, for a console event's handler: false when
// the name does not fit in `size` characters with its end.
bool WideInto(const char* utf8, wchar_t* out, size_t size);

// The handle behind a descriptor of the C library.
HANDLE HandleOf(int fd);
// A descriptor of the C library that owns `h` (closing one closes the
// other); -1, and `h` closed, when none can be had.
int Adopt(HANDLE h);

// The C library's error number nearest to one of Windows' error codes.
int ErrorNumber(DWORD code);

}  // namespace kelimora::win
