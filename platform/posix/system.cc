#include "platform/system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older headers lack it
#endif

namespace kelimora::sys {

int ProcessId() { return int(::getpid()); }

void PauseBriefly() {
  const timespec ms = {0, 1000000};
  nanosleep(&ms, nullptr);
}

int CreateNew(const char* path, int& fd) {
  fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd >= 0 ? 0 : errno;
}

long WriteSome(int fd, const char* p, size_t n, int& error) {
  for (;;) {
    const ssize_t w = ::write(fd, p, n);
    if (w >= 0) return long(w);
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

void StartWriteback(int fd, uint64_t from, uint64_t n) {
  ::sync_file_range(fd, off_t(from), off_t(n), SYNC_FILE_RANGE_WRITE);
}

// Opened afresh, not a duplicate: an error of the disk is then still
// reported to the writer's own sync before the rename (the system tells
// each open file of an error once).
int OpenToSync(const char* path) { return ::open(path, O_WRONLY | O_CLOEXEC); }

int SyncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

void SyncData(int fd) { ::fdatasync(fd); }

int CloseFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int HoldReplaced(const char* path) { return ::open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC); }

int Replace(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : errno; }

int Unlink(const char* path) { return ::unlink(path) == 0 ? 0 : errno; }

bool Exists(const char* path) {
  struct stat st;
  return ::lstat(path, &st) == 0;
}

// A file system that cannot sync folders (EINVAL) has nothing more to do.
int SyncFolder(const std::string& folder) {
  const std::string path = folder.empty() ? "." : folder;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

void* Reserve(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void Release(void* p, size_t bytes) { munmap(p, bytes); }

void AskHugePages([[maybe_unused]] void* p, [[maybe_unused]] size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);  // a request: without it, ordinary pages
#endif
}

bool Back(void* p, size_t bytes) { return madvise(p, bytes, MADV_POPULATE_WRITE) == 0; }

}  // namespace kelimora::sys
