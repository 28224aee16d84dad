// File-system access by the typed names. Names are held as Windows-1254
// bytes, as typed and shown; on disk they are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kelimora {

std::string DiskName(std::string_view cp1254_name);

// Result codes of opening the input, as the dialogue tells them apart.
enum OpenResult : int {
  kOpened = 0,
  kNoSuchFile = 2,     // no such file in an existing folder
  kNoSuchFolder = 3,   // a folder part is missing or is not a folder
  kAccessDenied = 5,   // refused, or not a plain file (a folder, a device)
};

// Opens the named text for reading; when the result is kOpened, fd is
// set, and size is the size in bytes of the file that was opened (not of
// whatever the name leads to a moment later). Otherwise size is -1, and
// error, when given, gets the system's error number (0 for a file that
// opened but is not a plain file).
int OpenInput(std::string_view cp1254_name, int& fd, long long& size, int* error = nullptr);

}  // namespace kelimora
