/*
 * Converts names between UTF-8 and UTF-16 with Windows' measure-then-fill calls, ties C library
 * descriptors to Windows' handles, and maps Windows' error codes to the nearest errno values, all
 * for the other Windows files to share.
 */
#include "platform/windows/wide.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/atomic_file.h"

namespace kelimora::win {

std::wstring Wide(std::string_view utf8) {
  // An empty input returns at once; a failed measure (n 0) also gives an empty string.
  if (utf8.empty()) return {};
  // The first call only measures: the bytes of "ğa" give n 2, one UTF-16 unit for each character.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr, nullptr);
  return out;
}

bool WideInto(const char* utf8, wchar_t* out, size_t size) {
  // A length of -1 takes the string to its zero and counts that too, so a name fits only with room
  // for its end; one too long makes the call fail with n 0.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, int(size));
  return n > 0;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int Adopt(HANDLE h) {
  // _O_BINARY passes bytes through unchanged, with no newline translation.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
}

int ErrorNumber(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return EINVAL;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_WRITE_PROTECT:
    case ERROR_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_NETWORK_ACCESS_DENIED:
      // OpenInput and Replace look further at ERROR_ACCESS_DENIED, to tell a folder or a file held
      // open by another program.
      return EACCES;
    // Open in another program: Windows will not let a file held open
    // without leave be replaced or erased.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return kFileInUse;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      // ReadHandle takes ERROR_BROKEN_PIPE as an end of input before it comes here.
      return EPIPE;
    default:
      // Every code not listed becomes EIO.
      return EIO;
  }
}

}  // namespace kelimora::win
