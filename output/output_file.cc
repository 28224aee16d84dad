#include "output/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/cp1254.h"
#include "platform/files.h"

namespace kelimora {
namespace {

// Temporary files in the making, for RemoveTemporaryFiles. Fixed storage,
// so a signal handler can walk it without locks or allocation. Files are
// made by more than one thread (the HTML pages are written beside the
// index), so a slot is claimed with a compare-and-swap, filled, and only
// then marked ready for the handler.
constexpr int kTempSlots = 16;
enum : int { kFree, kClaimed, kReady };
char g_temp_paths[kTempSlots][4096];
std::atomic<int> g_temp_state[kTempSlots];

int Register(const std::string& path) {
  if (path.size() >= sizeof(g_temp_paths[0])) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    int free = kFree;
    if (g_temp_state[i].compare_exchange_strong(free, kClaimed)) {
      std::memcpy(g_temp_paths[i], path.c_str(), path.size() + 1);
      g_temp_state[i].store(kReady);
      return i;
    }
  }
  return -1;
}

void Unregister(const std::string& path) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_state[i].load() == kReady && path == g_temp_paths[i]) g_temp_state[i].store(kFree);
}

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

bool g_text_as_utf8 = false;
bool g_sync = true;

// The UTF-8 form of each Windows-1254 byte, for turning a buffer of text
// into UTF-8 as it is written.
struct Utf8Forms {
  uint8_t len[256];
  char bytes[256][3];
  Utf8Forms() {
    for (int b = 0; b < 256; ++b) {
      std::string f;
      cp1254::AppendUtf8(f, uint8_t(b));
      len[b] = uint8_t(f.size());
      std::memcpy(bytes[b], f.data(), f.size());
    }
  }
};

}  // namespace

void OutputFile::WriteTextAsUtf8(bool on) { g_text_as_utf8 = on; }
void OutputFile::SyncToDisk(bool on) { g_sync = on; }

void RemoveTemporaryFiles() {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_state[i].load() == kReady) ::unlink(g_temp_paths[i]);
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Open(std::string_view cp1254_name, Bytes bytes) {
  Abandon();
  to_utf8_ = bytes == Bytes::kText && g_text_as_utf8;
  // The two buffers, then room for one turned into UTF-8 (three bytes a
  // letter at most).
  memory_.reset(new char[kBuffer * (to_utf8_ ? 5 : 2)]);
  buf_ = memory_.get();
  written_ = started_ = synced_ = 0;
  name_.assign(cp1254_name);
  path_ = DiskName(cp1254_name);
  failed_ = false;
  error_ = 0;
  used_ = 0;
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
  if (fd_ < 0) Fail(EEXIST);
}

void OutputFile::WriteOut(const char* p, size_t n) {
  while (n > 0 && !failed_) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      Fail(w < 0 ? errno : ENOSPC);
      break;
    }
    p += w;
    n -= size_t(w);
    written_ += uint64_t(w);
  }
  // The disk starts on what is written every few megabytes, so that the
  // sync before the rename finds most of a large file on disk already
  // instead of waiting for all of it. Only a request: it waits for
  // nothing, and a system that cannot do it syncs it all at the end.
  if (g_sync && written_ - started_ >= kWritebackBytes) {
    ::sync_file_range(fd_, off_t(started_), off_t(written_ - started_), SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
  // And every few tens of megabytes it is put on disk, beside the writing.
  // Through a descriptor opened afresh, not a duplicate: an error of the
  // disk is then still reported to this file's own sync before the rename
  // (the system tells each open file of an error once).
  if (g_sync && written_ - synced_ >= kSyncBytes) {
    const int other = ::open(temp_.c_str(), O_WRONLY | O_CLOEXEC);
    if (other >= 0) SyncBehind(other);
    synced_ = written_;
  }
}

void OutputFile::Drain() {
  if (fd_ < 0 || used_ == 0) {
    used_ = 0;
    return;
  }
  Wait();
  out_ = buf_;
  out_size_ = used_;
  buf_ = buf_ == memory_.get() ? memory_.get() + kBuffer : memory_.get();
  used_ = 0;
  in_flight_.store(true, std::memory_order_relaxed);
  WriteBehind(this);
}

void OutputFile::Wait() {
  while (in_flight_.load(std::memory_order_acquire)) in_flight_.wait(true, std::memory_order_acquire);
}

void OutputFile::Run() {
  if (!to_utf8_) {
    WriteOut(out_, out_size_);
  } else {
    static const Utf8Forms forms;
    char* const to = memory_.get() + 2 * kBuffer;
    size_t n = 0;
    for (size_t i = 0; i < out_size_; ++i) {
      const uint8_t b = uint8_t(out_[i]);
      if (b < 0x80) {
        to[n++] = char(b);
      } else {
        std::memcpy(to + n, forms.bytes[b], 3);
        n += forms.len[b];
      }
    }
    WriteOut(to, n);
  }
  in_flight_.store(false, std::memory_order_release);
  in_flight_.notify_one();
}

// More than the buffer has room for: a piece at a time.
void OutputFile::PutLong(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBuffer) Drain();
    const size_t n = std::min(bytes.size(), kBuffer - used_);
    std::memcpy(buf_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputFile::Number(long long n) {
  char digits[24];
  int k = sizeof(digits);
  unsigned long long v = n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n;
  do {
    digits[--k] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) digits[--k] = '-';
  Put(std::string_view(digits + k, sizeof(digits) - k));
}

void OutputFile::Abandon() {
  Wait();
  used_ = 0;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    Unregister(temp_);
  }
}

bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  Drain();
  Wait();
  if (!failed_ && g_sync && ::fsync(fd_) != 0) Fail(errno);
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  // The file this one replaces is held open across the rename, so that
  // freeing it (its blocks, and its pages in the cache: a few tenths of a
  // second for a file of 600 MB) is done by the write-behind thread and
  // not by the rename.
  const int replaced = failed_ ? -1 : ::open(path_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (!failed_ && ::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  if (replaced >= 0) CloseBehind(replaced);
  if (failed_) ::unlink(temp_.c_str());
  Unregister(temp_);
  if (!failed_ && g_sync) {
    if (int error = SyncFolder(FolderOf(path_))) Fail(error);
  }
  return !failed_;
}

int OutputFile::Remove(std::string_view cp1254_name) {
  const std::string path = DiskName(cp1254_name);
  struct stat st;
  // A name that cannot be looked up names no file (too long, a folder
  // part missing); on a read-only disk unlink fails even for a missing one.
  if (::lstat(path.c_str(), &st) != 0) return 0;
  if (::unlink(path.c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return SyncFolder(FolderOf(path));
}

bool OutputFile::Erase() {
  Abandon();
  if (::unlink(path_.c_str()) != 0) {
    if (errno == ENOENT) return true;
    Fail(errno);
    return false;
  }
  if (int error = SyncFolder(FolderOf(path_))) Fail(error);
  return !failed_;
}

}  // namespace kelimora
