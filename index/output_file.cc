/*
 * Writes an output file through a temporary file in the target's folder, so that the named file is
 * replaced only by complete, synced content. Open creates the temporary file under a new name. Put
 * and Number fill a fixed buffer, which Drain hands to WriteOut. Commit then fsyncs, closes and
 * renames the temporary file over the target, and syncs the folder. Each temporary file is
 * recorded in a fixed slot table before it is created, so RemoveTemporaryFiles can unlink it from
 * a signal handler. Fail keeps only the first error number, and every later step checks failed_,
 * so a failed file leaves the earlier file of that name in place.
 */
#include "index/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "index/files.h"

namespace kelimora {
namespace {

// Temporary files in the making, for RemoveTemporaryFiles. Fixed storage,
// so a signal handler can walk it without locks or allocation.
constexpr int kTempSlots = 8;
// Each slot holds a path of up to 4095 bytes plus its terminating NUL; Register rejects anything
// longer.
char g_temp_paths[kTempSlots][4096];
std::atomic<bool> g_temp_used[kTempSlots];

// Returns the slot index, or -1 when the path is too long or all slots are taken. The path is
// copied before the used flag is stored, so a handler that sees the flag reads a whole path.
int Register(const std::string& path) {
  if (path.size() >= sizeof(g_temp_paths[0])) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    if (!g_temp_used[i].load()) {
      std::memcpy(g_temp_paths[i], path.c_str(), path.size() + 1);
      g_temp_used[i].store(true);
      return i;
    }
  }
  return -1;
}

// Clears every slot holding an equal path, so a path registered twice is cleared in one call.
void Unregister(const std::string& path) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_used[i].load() && path == g_temp_paths[i]) g_temp_used[i].store(false);
}

// Keeps the trailing slash, so "a/b.txt" gives "a/"; a bare name gives "", which SyncFolder reads
// as ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Puts a folder's entries on disk, so that a rename or an erasing in it
// survives a crash. Returns the error number, 0 on success. A file system
// that cannot sync folders (EINVAL) has nothing more to do.
int SyncFolder(const std::string& folder) {
  const std::string path = folder.empty() ? "." : folder;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

void RemoveTemporaryFiles() {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_used[i].load()) ::unlink(g_temp_paths[i]);
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Open(std::string_view cp1254_name) {
  name_.assign(cp1254_name);
  path_ = DiskName(cp1254_name);
  failed_ = false;
  error_ = 0;
  used_ = 0;
  // Shared by all OutputFile objects, so each attempt in this process gets a name not tried
  // before; the process id keeps names apart across processes.
  static unsigned serial = 0;
  std::string folder = FolderOf(path_);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder + ".kelimora-" + std::to_string(::getpid()) + "-" +
            std::to_string(serial++) + ".tmp";
    // Registered before it exists, so a signal cannot leave it behind.
    if (Register(temp_) < 0) break;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      const int error = errno;
      Unregister(temp_);
      if (error != EEXIST) {
        Fail(error);
        break;
      }
    }
  }
  // After any other open error, Fail already holds that error, so EEXIST is recorded only when 100
  // names were all taken or no slot was free.
  if (fd_ < 0) Fail(EEXIST);
}

void OutputFile::WriteOut(const char* p, size_t n) {
  while (n > 0 && !failed_) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write that accepts zero bytes would loop forever, so it is counted as ENOSPC.
      Fail(w < 0 ? errno : ENOSPC);
      break;
    }
    p += w;
    n -= size_t(w);
  }
}

void OutputFile::Drain() {
  // With no open file the buffer is simply emptied, so Put keeps working after a failed Open.
  if (fd_ >= 0) WriteOut(buf_, used_);
  used_ = 0;
}

void OutputFile::Number(long long n) {
  char digits[24];
  int k = sizeof(digits);
  // Negating in unsigned arithmetic covers the most negative value: -9223372036854775808 becomes
  // 9223372036854775808, and its 19 digits plus the sign fit in 24 bytes.
  unsigned long long v = n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n;
  do {
    digits[--k] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) digits[--k] = '-';
  Put(std::string_view(digits + k, sizeof(digits) - k));
}

void OutputFile::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    Unregister(temp_);
  }
}

// The content is fsynced before close and rename, so the renamed file never lacks its bytes. If
// the folder sync fails, false is returned even though the rename has already happened.
bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  Drain();
  if (!failed_ && ::fsync(fd_) != 0) Fail(errno);
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  if (!failed_ && ::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  if (failed_) ::unlink(temp_.c_str());
  Unregister(temp_);
  if (!failed_) {
    if (int error = SyncFolder(FolderOf(path_))) Fail(error);
  }
  return !failed_;
}

bool OutputFile::Erase() {
  Abandon();
  // A target that does not exist counts as erased.
  if (::unlink(path_.c_str()) != 0) {
    if (errno == ENOENT) return true;
    Fail(errno);
    return false;
  }
  if (int error = SyncFolder(FolderOf(path_))) Fail(error);
  return !failed_;
}

}  // namespace kelimora
