// An output text file written safely: the lines go to a temporary file in
// the same folder, which replaces the named file only once it is complete,
// on disk (fsync) and closed; the folder is synced after the rename, so a
// crash or a power loss leaves the earlier file or the new one, never an
// empty one. A file that cannot be created or written leaves an earlier
// file of that name as it was, and says why through error().
//
// The bytes go to the file from a thread of their own (see
// index/write_behind.h); another syncs a large file as it grows and frees
// the file replaced, so that none of it holds up the writer that makes
// the bytes.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/write_behind.h"

namespace kelimora {

// Full buffers go to the file on the write-behind thread, one at a time,
// while the next is filled.
class OutputFile : private WriteBehindJob {
 public:
  // What the bytes put are. kText: Windows-1254 text, written as it is,
  // or turned into UTF-8 once the run has said its text is UTF-8
  // (WriteTextAsUtf8), so that a run's outputs are in its text's encoding
  // and no writer need know which it is. kAsIs: bytes written as they are
  // (pages already in UTF-8).
  enum class Bytes { kText, kAsIs };
  static void WriteTextAsUtf8(bool on);
  // Whether files are put on disk before they are moved into place (they
  // are; the benchmark turns it off to measure what that costs).
  static void SyncToDisk(bool on);

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Begins the file of this name (Windows-1254 bytes, as typed).
  void Open(std::string_view cp1254_name, Bytes bytes = Bytes::kText);

  void Put(std::string_view bytes) {
    // An empty view may carry a null pointer, which memcpy must not get.
    if (bytes.empty()) return;
    if (bytes.size() > kBuffer - used_) {
      PutLong(bytes);
      return;
    }
    __builtin_memcpy(buf_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Put(char c) {
    if (used_ == kBuffer) Drain();
    buf_[used_++] = c;
  }
  void Number(long long n);
  void EndLine() { Put(std::string_view("\r\n")); }

  // Completes the file and moves it into place; false when anything failed
  // (the earlier file of that name is then kept).
  bool Commit();
  // Drops what was written and erases the named file as well; false when
  // a file of that name stays.
  bool Erase();

  // Erases the named file, if there is one, without making anything;
  // returns the error number of a failure, 0 when no such file stays.
  static int Remove(std::string_view cp1254_name);

  const std::string& name() const { return name_; }  // as typed
  // The system's error number of the first failure, 0 when none.
  int error() const { return error_; }

 private:
  static constexpr size_t kBuffer = size_t(1) << 18;

  // Hands the buffer filled so far to the write-behind thread and goes on
  // in the other one.
  void Drain();
  void PutLong(std::string_view bytes);
  // Until no buffer is on its way to the file.
  void Wait();
  // On the write-behind thread: the buffer handed over goes to the file.
  void Run() override;
  void WriteOut(const char* p, size_t n);
  void Abandon();
  void Fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    failed_ = true;
  }

  std::string name_;
  std::string path_;  // on disk
  std::string temp_;
  int fd_ = -1;
  bool to_utf8_ = false;
  bool failed_ = false;
  int error_ = 0;
  // Two buffers, each filled while the other goes to the file, then room
  // for one turned into UTF-8.
  std::unique_ptr<char[]> memory_;
  char* buf_ = nullptr;  // the one being filled
  size_t used_ = 0;
  const char* out_ = nullptr;  // the one on its way, while in_flight_
  size_t out_size_ = 0;
  std::atomic<bool> in_flight_{false};
  // Written by the write-behind thread while a buffer is on its way.
  static constexpr uint64_t kWritebackBytes = 8u << 20;
  uint64_t written_ = 0;  // bytes written so far
  uint64_t started_ = 0;  // bytes the disk was asked to start on
  static constexpr uint64_t kSyncBytes = 64u << 20;
  uint64_t synced_ = 0;  // bytes a sync was asked for
};

// Erases every temporary output file still in the making. Safe to call
// from a signal handler.
void RemoveTemporaryFiles();

}  // namespace kelimora
