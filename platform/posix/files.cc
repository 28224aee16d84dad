/*
 * The POSIX side of files.h. InputFile owns a descriptor, and its reads go on after EINTR.
 * OpenInput opens without blocking, checks with fstat that the file is plain, makes reads block
 * again and only then moves the descriptor into the caller's InputFile. The folder, stream and
 * clock calls are thin wrappers over the system calls, and they count an outcome that is already
 * in place (EEXIST, ENOENT) as success.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "base/cp1254.h"

namespace kelimora {

std::string DiskName(std::string_view cp1254_name) { return cp1254::ToUtf8(cp1254_name); }

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long InputFile::Read(void* buf, size_t n, int& error) const {
  // A closed file reads as if at its end (0), not as an error.
  if (fd_ < 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buf, n);
    if (got >= 0) return long(got);
    // A read broken by a signal is tried again; any other failure goes out through error as -1.
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

long InputFile::ReadAt(void* buf, size_t n, long long offset, int& error) const {
  if (fd_ < 0) return 0;
  for (;;) {
    // pread leaves the file's own position alone, so ReadAt and Read can be mixed.
    const ssize_t got = ::pread(fd_, buf, n, off_t(offset));
    if (got >= 0) return long(got);
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

int InputFile::Rewind() const {
  if (fd_ < 0) return EBADF;
  // lseek returns the new offset, so only 0 means it got there.
  return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : errno;
}

long long InputFile::PlainSize() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? (long long)st.st_size : -1;
}

namespace {

bool FolderExists(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;  // the current folder
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int OpenInput(std::string_view cp1254_name, InputFile& file, long long& size, int* error) {
  // Any earlier file is closed first, so after a failure file is left closed.
  file.Close();
  size = -1;
  if (error != nullptr) *error = 0;
  std::string path = DiskName(cp1254_name);
  // Not blocking on open, so a FIFO without a writer cannot hang the run;
  // anything but a plain file is then refused.
  int f = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (f < 0) {
    if (error != nullptr) *error = errno;
    switch (errno) {
      case ENOENT:
        return FolderExists(path) ? kNoSuchFile : kNoSuchFolder;
      case ENOTDIR:
      case ENAMETOOLONG:
      case ELOOP:
        return kNoSuchFolder;
      default:
        return kAccessDenied;
    }
  }
  // `opened` owns the descriptor from here, so every early return below closes it; only on success
  // is it moved into file.
  InputFile opened(f);
  struct stat st;
  const bool stated = ::fstat(f, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    if (error != nullptr) *error = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    return kAccessDenied;
  }
  // Reads block again, as on any plain file.
  const int flags = ::fcntl(f, F_GETFL);
  if (flags < 0 || ::fcntl(f, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    if (error != nullptr) *error = errno;
    return kAccessDenied;
  }
  file = std::move(opened);
  size = st.st_size;
  return kOpened;
}

int MakeFolder(const std::string& path) {
  // An entry already there under that name counts as made, whatever kind it is.
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

bool ListFolder(const std::string& path, std::vector<std::string>& names) {
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) return false;
  // Names are appended to what the vector already holds, in the order readdir gives them.
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return true;
}

int RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// rmdir refuses a folder that still has entries, and its result is not looked at.
void RemoveFolderIfEmpty(const std::string& path) { ::rmdir(path.c_str()); }

bool IsTerminal(int stream) { return ::isatty(stream) == 1; }

bool WriteAll(int stream, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(stream, p, n);
    if (w < 0 && errno == EINTR) continue;
    // After a retry on interruption, a write of 0 counts as a refusal, so the loop cannot spin
    // without progress.
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// Here argv is already the bytes as typed, and argc stays as it is.
char** Utf8Arguments(int&, char** argv) { return argv; }

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // 3 s and 250,000,000 ns give 3250 ms.
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace kelimora
