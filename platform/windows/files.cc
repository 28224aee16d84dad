/*
 * Gives the program's file calls on Windows. Names held in CP1254 are turned to UTF-8 and then
 * UTF-16, an input file is opened through CreateFileW and kept as a C library descriptor over its
 * handle, and Windows' error codes come back as error numbers through win::ErrorNumber. InputFile
 * reads through the handle behind its descriptor, so one read asks for at most 1 << 30 bytes, and
 * an end of file or a closed pipe reads as 0 bytes. The standard streams, the clock and the
 * command line are read from Windows directly, the arguments rebuilt in UTF-8.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "base/cp1254.h"
#include "platform/windows/wide.h"

// After <windows.h> (wide.h), which it needs.
#include <shellapi.h>

namespace kelimora {

std::string DiskName(std::string_view cp1254_name) { return cp1254::ToUtf8(cp1254_name); }

void InputFile::Close() {
  // Can be called again: fd_ becomes -1, which Read, ReadAt, Rewind and PlainSize all take as no
  // file.
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

namespace {

// Largest count one ReadFile or WriteFile is asked for, so that a size_t count fits a DWORD; a
// longer read just returns fewer bytes, and WriteAll loops over the rest.
constexpr DWORD kMostAtOnce = 1u << 30;

long ReadHandle(HANDLE h, void* buf, size_t n, OVERLAPPED* at, int& error) {
  DWORD got = 0;
  if (ReadFile(h, buf, n > kMostAtOnce ? kMostAtOnce : DWORD(n), &got, at)) return long(got);
  const DWORD code = GetLastError();
  // Both codes count as the end of the input: 0 bytes, with error left untouched.
  if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
  error = win::ErrorNumber(code);
  return -1;
}

}  // namespace

long InputFile::Read(void* buf, size_t n, int& error) const {
  if (fd_ < 0) return 0;
  return ReadHandle(win::HandleOf(fd_), buf, n, nullptr, error);
}

// A read at an offset moves the file's position on Windows: it is put
// back.
long InputFile::ReadAt(void* buf, size_t n, long long offset, int& error) const {
  if (fd_ < 0) return 0;
  const HANDLE h = win::HandleOf(fd_);
  // The position is read by a move of 0 from FILE_CURRENT and set back whatever the read returned:
  // at position 100, a read of 50 bytes at offset 4000 leaves it at 100, not 4050.
  LARGE_INTEGER zero{}, was{};
  if (!SetFilePointerEx(h, zero, &was, FILE_CURRENT)) {
    error = win::ErrorNumber(GetLastError());
    return -1;
  }
  OVERLAPPED at{};
  // The 64-bit offset is split across two DWORDs: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
  at.Offset = DWORD(uint64_t(offset));
  at.OffsetHigh = DWORD(uint64_t(offset) >> 32);
  const long got = ReadHandle(h, buf, n, &at, error);
  SetFilePointerEx(h, was, nullptr, FILE_BEGIN);
  return got;
}

int InputFile::Rewind() const {
  if (fd_ < 0) return EBADF;
  LARGE_INTEGER zero{};
  return SetFilePointerEx(win::HandleOf(fd_), zero, nullptr, FILE_BEGIN) ? 0 : win::ErrorNumber(GetLastError());
}

// -1 for no file, a device or pipe, a folder, or a failed query; otherwise the size from its
// halves, so high 1 and low 5 give 4294967301.
long long InputFile::PlainSize() const {
  if (fd_ < 0) return -1;
  const HANDLE h = win::HandleOf(fd_);
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return -1;
  return (long long)(uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
}

// The text may be open in another program, even one writing it (an
// editor): it is read as it stands, as elsewhere.
int OpenInput(std::string_view cp1254_name, InputFile& file, long long& size, int* error) {
  // Outputs are reset first, so a failure leaves file closed, size -1 and *error 0 unless a case
  // below sets it.
  file.Close();
  size = -1;
  if (error != nullptr) *error = 0;
  const std::wstring path = win::Wide(DiskName(cp1254_name));
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    int number = win::ErrorNumber(code);
    // A code not named below is told as kAccessDenied with its nearest error number.
    int result = kAccessDenied;
    switch (code) {
      case ERROR_FILE_NOT_FOUND: result = kNoSuchFile; break;
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_NAME:
      case ERROR_BAD_PATHNAME:
      case ERROR_FILENAME_EXCED_RANGE:
      case ERROR_DIRECTORY:
      case ERROR_INVALID_DRIVE:
        result = kNoSuchFolder;
        break;
      case ERROR_ACCESS_DENIED: {
        // A folder cannot be opened as a file: told as such, as elsewhere.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // Only the error number becomes EISDIR; the result stays kAccessDenied.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) number = EISDIR;
        break;
      }
      default: break;
    }
    if (error != nullptr) *error = number;
    return result;
  }
  // A device (CON, NUL, a pipe) is not a plain file.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kAccessDenied;
  }
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(h, &bytes)) {
    if (error != nullptr) *error = win::ErrorNumber(GetLastError());
    CloseHandle(h);
    return kAccessDenied;
  }
  // Adopt closes h itself when no descriptor can be had, so there is no CloseHandle here.
  const int fd = win::Adopt(h);
  if (fd < 0) {
    if (error != nullptr) *error = EMFILE;
    return kAccessDenied;
  }
  file = InputFile(fd);
  size = bytes.QuadPart;
  return kOpened;
}

int MakeFolder(const std::string& path) {
  if (CreateDirectoryW(win::Wide(path).c_str(), nullptr)) return 0;
  const DWORD code = GetLastError();
  // A name already taken counts as made.
  return code == ERROR_ALREADY_EXISTS ? 0 : win::ErrorNumber(code);
}

bool ListFolder(const std::string& path, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW(win::Wide(path + "\\*").c_str(), &found);
  // No match at all (ERROR_FILE_NOT_FOUND) is a folder without names, true; any other failure is
  // false. Names are added after whatever names already holds.
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win::Utf8(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return true;
}

int RemoveFile(const std::string& path) {
  if (DeleteFileW(win::Wide(path).c_str())) return 0;
  const DWORD code = GetLastError();
  // A file already gone, or whose folder is gone, counts as removed.
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : win::ErrorNumber(code);
}

// Its result is not looked at: a folder that still has entries stays.
void RemoveFolderIfEmpty(const std::string& path) { RemoveDirectoryW(win::Wide(path).c_str()); }

namespace {

HANDLE StandardHandle(int stream) {
  // Any stream other than kStandardError means standard output.
  return GetStdHandle(stream == kStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

}  // namespace

bool IsTerminal(int stream) {
  DWORD mode;
  // Only a console has a console mode, so a pipe or a file gives false.
  return GetConsoleMode(StandardHandle(stream), &mode) != 0;
}

bool WriteAll(int stream, const char* p, size_t n) {
  const HANDLE h = StandardHandle(stream);
  while (n > 0) {
    DWORD done = 0;
    // A failed write, or one that wrote nothing, ends with false, so the loop cannot spin; bytes
    // already written stay written.
    if (!WriteFile(h, p, n > kMostAtOnce ? kMostAtOnce : DWORD(n), &done, nullptr) || done == 0) return false;
    p += done;
    n -= done;
  }
  return true;
}

// Milliseconds since the system started, which never go back: for measuring spans, not the time of
// day.
int64_t NowMs() { return int64_t(GetTickCount64()); }

// argv is set aside for the UTF-16 command line; the result points into static vectors that the
// next call rebuilds, with a null after the last argument as argv has. When the line cannot be
// split, argc and argv are returned as they were.
char** Utf8Arguments(int& argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argv;
  static std::vector<std::string> strings;
  static std::vector<char*> pointers;
  strings.clear();
  for (int i = 0; i < count; ++i) strings.push_back(win::Utf8(wide[i]));
  LocalFree(wide);
  pointers.clear();
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  argc = count;
  return pointers.data();
}

}  // namespace kelimora
