#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/system.h"
#include "platform/write_behind.h"

namespace kelimora {
namespace {

// Temporary files in the making, for RemoveTemporaryFiles. Fixed storage,
// so a signal handler can walk it without locks or allocation. Files are
// made by more than one thread (the HTML pages are written beside the
// index), so a slot is claimed with a compare-and-swap, filled, and only
// then marked ready for the handler.
constexpr int kTempSlots = 16;
constexpr size_t kTempPathBytes = 4096;
enum : int { kFree, kClaimed, kReady };
char g_temp_paths[kTempSlots][kTempPathBytes];
std::atomic<int> g_temp_state[kTempSlots];

// The window between registering a temporary file and making it: once the
// process is ending, no file is begun, and the ending waits for threads
// that are between the two, so that it erases what they made.
std::atomic<bool> g_ending{false};
std::atomic<int> g_making{0};
thread_local bool t_making = false;
std::atomic<unsigned> g_serial{0};

int Register(const std::string& path) {
  if (path.size() >= kTempPathBytes) return -1;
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

void Unregister(int& slot) {
  if (slot >= 0) g_temp_state[slot].store(kFree);
  slot = -1;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of(sys::kFolderSeparators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Puts a folder's entries on disk, so that a rename or an erasing in it
// survives a crash.
int SyncFolder(const std::string& folder) { return sys::SyncFolder(folder); }

// The disk is asked to start on what is written every few megabytes, so
// that the sync before the rename finds most of a large file on disk
// already; and every few tens of megabytes it is put on disk, beside the
// writing.
constexpr uint64_t kWritebackBytes = 8u << 20;
constexpr uint64_t kSyncBytes = 64u << 20;

}  // namespace

std::string FailureReason(int error) {
  switch (error) {
    case kNoTemporarySlot: return "too many files in the making at once";
    case kProcessEnding: return "the program is ending";
    case kFileInUse: return "open in another program";
    default: return std::strerror(error);
  }
}

void RemoveTemporaryFiles() {
  g_ending.store(true);
  // Threads between registering a file and making it finish first (the
  // calling thread's own making, if a signal broke into it, never goes on).
  for (int waits = 0; g_making.load() > (t_making ? 1 : 0) && waits < 1000; ++waits) sys::PauseBriefly();
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_state[i].load() == kReady) sys::Unlink(g_temp_paths[i]);
}

void AtomicFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  if (state_ == State::kWriting) state_ = State::kFailed;
}

bool AtomicFile::Create(const std::string& path, bool durable) {
  Abandon();
  path_ = path;
  durable_ = durable;
  state_ = State::kWriting;
  error_ = 0;
  written_ = started_ = synced_ = 0;
  const std::string folder = FolderOf(path_);
  const std::string prefix = folder + ".kelimora-" + std::to_string(sys::ProcessId()) + "-";
  for (int attempt = 0; attempt < 100 && fd_ < 0 && state_ == State::kWriting; ++attempt) {
    temp_ = prefix + std::to_string(g_serial.fetch_add(1)) + ".tmp";
    // Registered before it exists, so that an ending cannot leave it
    // behind; not made at all once the process is ending.
    t_making = true;
    g_making.fetch_add(1);
    if (g_ending.load()) {
      Fail(kProcessEnding);
    } else if ((slot_ = Register(temp_)) < 0) {
      Fail(temp_.size() >= kTempPathBytes ? ENAMETOOLONG : kNoTemporarySlot);
    } else {
      const int error = sys::CreateNew(temp_.c_str(), fd_);
      if (fd_ < 0) {
        Unregister(slot_);
        if (error != EEXIST) Fail(error);
      }
    }
    g_making.fetch_sub(1);
    t_making = false;
  }
  if (fd_ < 0 && state_ == State::kWriting) Fail(EEXIST);
  return fd_ >= 0;
}

bool AtomicFile::Write(const char* p, size_t n) {
  while (n > 0 && state_ == State::kWriting) {
    int error = 0;
    const long w = sys::WriteSome(fd_, p, n, error);
    if (w <= 0) {
      Fail(w < 0 ? error : ENOSPC);
      break;
    }
    p += w;
    n -= size_t(w);
    written_ += uint64_t(w);
  }
  if (state_ != State::kWriting) return false;
  // Only a request: it waits for nothing, and a system that cannot do it
  // syncs it all at the end.
  if (durable_ && written_ - started_ >= kWritebackBytes) {
    sys::StartWriteback(fd_, started_, written_ - started_);
    started_ = written_;
  }
  // Through a descriptor opened afresh, not a duplicate: an error of the
  // disk is then still reported to this file's own sync before the rename
  // (the system tells each open file of an error once).
  if (durable_ && written_ - synced_ >= kSyncBytes) {
    const int other = sys::OpenToSync(temp_.c_str());
    if (other >= 0) SyncBehind(other);
    synced_ = written_;
  }
  return true;
}

void AtomicFile::Abandon() {
  if (fd_ >= 0) {
    sys::CloseFile(fd_);
    fd_ = -1;
    sys::Unlink(temp_.c_str());
  }
  Unregister(slot_);
}

AtomicFile::State AtomicFile::Commit() {
  if (fd_ < 0) {
    Fail(error_);
    return state_;
  }
  if (state_ == State::kWriting && durable_) {
    if (int error = sys::SyncFile(fd_)) Fail(error);
  }
  if (int error = sys::CloseFile(fd_)) Fail(error);
  fd_ = -1;
  // The file this one replaces is held open across the rename, so that
  // freeing it (its blocks, and its pages in the cache: a few tenths of a
  // second for a file of 600 MB) is done on another thread and not by the
  // rename.
  const bool ok = state_ == State::kWriting;
  const int replaced = ok ? sys::HoldReplaced(path_.c_str()) : -1;
  if (ok) {
    if (int error = sys::Replace(temp_.c_str(), path_.c_str())) Fail(error);
  }
  if (replaced >= 0) CloseBehind(replaced);
  if (state_ != State::kWriting) {
    sys::Unlink(temp_.c_str());
    Unregister(slot_);
    return state_;
  }
  Unregister(slot_);
  state_ = State::kDone;
  if (durable_) {
    if (int error = SyncFolder(FolderOf(path_))) {
      error_ = error;
      state_ = State::kUnsynced;
    }
  }
  return state_;
}

int AtomicFile::Remove(const std::string& path) {
  // A name that cannot be looked up names no file (too long, a folder
  // part missing); on a read-only disk unlink fails even for a missing one.
  if (!sys::Exists(path.c_str())) return 0;
  if (int error = sys::Unlink(path.c_str())) return error == ENOENT ? 0 : error;
  return SyncFolder(FolderOf(path));
}

AtomicFile::State AtomicFile::Erase() {
  Abandon();
  state_ = State::kWriting;
  error_ = 0;
  if (int error = sys::Unlink(path_.c_str())) {
    if (error == ENOENT) return state_ = State::kDone;
    Fail(error);
    return state_;
  }
  if (int error = SyncFolder(FolderOf(path_))) {
    error_ = error;
    return state_ = State::kUnsynced;
  }
  return state_ = State::kDone;
}

}  // namespace kelimora
