#include "platform/system.h"

#include <io.h>

#include <atomic>
#include <cerrno>

#include "platform/windows/wide.h"

namespace kelimora::sys {
namespace {

// Longest name handled without allocating (RemoveTemporaryFiles runs in a
// console event's handler): as long as any name a temporary file has.
constexpr size_t kWideName = 4096;

int LastError() { return win::ErrorNumber(GetLastError()); }

}  // namespace

int ProcessId() { return int(GetCurrentProcessId()); }

void PauseBriefly() { Sleep(1); }

// Others may read it, and erase it: a console event's handler erases the
// temporary files while they are still open, and Windows lets that only
// when every handle allows it.
int CreateNew(const char* path, int& fd) {
  fd = -1;
  const HANDLE h = CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  fd = win::Adopt(h);
  return fd >= 0 ? 0 : EMFILE;
}

long WriteSome(int fd, const char* p, size_t n, int& error) {
  DWORD done = 0;
  const DWORD ask = n > (1u << 30) ? DWORD(1u << 30) : DWORD(n);
  if (!WriteFile(win::HandleOf(fd), p, ask, &done, nullptr)) {
    error = LastError();
    return -1;
  }
  return long(done);
}

// Windows has no request to start writing a range back; FlushFileBuffers
// before the replacement does it all.
void StartWriteback(int, uint64_t, uint64_t) {}
int OpenToSync(const char*) { return -1; }

int SyncFile(int fd) { return FlushFileBuffers(win::HandleOf(fd)) ? 0 : LastError(); }

void SyncData(int fd) { FlushFileBuffers(win::HandleOf(fd)); }

int CloseFile(int fd) { return _close(fd) == 0 ? 0 : EIO; }

// Windows frees a replaced file itself; holding it open would only stop
// the replacement.
int HoldReplaced(const char*) { return -1; }

// MOVEFILE_WRITE_THROUGH returns once the new name is on disk, which is
// what syncing the folder does elsewhere. A file of the name that is
// read-only, or open in a program that does not share it, stops the
// replacement and stays as it was.
int Replace(const char* from, const char* to) {
  const std::wstring target = win::Wide(to);
  if (MoveFileExW(win::Wide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  const DWORD code = GetLastError();
  // Windows refuses a file that another program holds open the same way
  // as a read-only one; asking for the right to erase it tells the two
  // apart.
  if (code == ERROR_ACCESS_DENIED) {
    const HANDLE h = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
      return win::ErrorNumber(ERROR_SHARING_VIOLATION);
    }
  }
  return win::ErrorNumber(code);
}

int Unlink(const char* path) {
  wchar_t name[kWideName];
  if (!win::WideInto(path, name, kWideName)) return ENAMETOOLONG;
  return DeleteFileW(name) ? 0 : LastError();
}

bool Exists(const char* path) {
  return GetFileAttributesW(win::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Renames are on disk already (MOVEFILE_WRITE_THROUGH); Windows gives no
// handle to a folder to sync it by.
int SyncFolder(const std::string&) { return 0; }

// Committed at once: Windows does not overcommit, and memory only
// reserved cannot be touched, while the run's tables are filled wherever
// they grow. The commitment is a promise, not memory: pages are given
// when first touched (or by Back), as elsewhere.
//
// Large pages are not asked for: Windows gives them only to accounts
// with the right to lock memory, locked and whole at once, which would
// take a region's full size from the machine however little of it a text
// uses.
void* Reserve(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void Release(void* p, size_t) { VirtualFree(p, 0, MEM_RELEASE); }

void AskHugePages(void*, size_t) {}

// A page is given when first written: one byte of each is touched, with
// an atomic OR of nothing, which changes no byte even where another
// thread writes the same page.
bool Back(void* p, size_t bytes) {
  char* at = static_cast<char*>(p);
  for (size_t i = 0; i < bytes; i += 4096) std::atomic_ref<char>(at[i]).fetch_or(0, std::memory_order_relaxed);
  return true;
}

}  // namespace kelimora::sys
