// An output text file: the bytes put are gathered in a buffer and go to
// the file from a thread of their own (platform/write_behind.h) while the
// next buffer is filled; the file replaces one of its name only once it is
// complete (platform/atomic_file.h). A Windows-1254 text can be turned
// into UTF-8 on the way, so that a run's outputs are in its text's
// encoding and no writer need know which it is.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/write_behind.h"

namespace kelimora {

// Full buffers go to the file on the write-behind thread, one at a time,
// while the next is filled.
class OutputFile : private WriteBehindJob {
 public:
  // What the bytes put are, and how they reach the file.
  struct Form {
    // The bytes are Windows-1254 text, written in UTF-8.
    bool cp1254_to_utf8 = false;
    // Put on disk before it takes its name (the benchmark turns it off
    // to measure what that costs).
    bool durable = true;
    // Every CR LF put goes to the file as LF alone.
    bool lf_newlines = false;
  };
  using State = AtomicFile::State;

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Begins the file of this name (Windows-1254 bytes, as typed).
  void Open(std::string_view cp1254_name, Form form);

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

  // Completes the file and moves it into place; true when it is there and
  // its folder synced. Otherwise state() and error() say what happened: an
  // earlier file of the name is kept (kFailed), or the new one is in place
  // but not yet sure to stay (kUnsynced).
  bool Commit();
  // Drops what was written and erases the named file as well; false when
  // that did not fully succeed (state() and error() say how).
  bool Erase();

  // Erases the named file, if there is one, without making anything;
  // returns the error number of a failure, 0 when no such file stays.
  static int Remove(std::string_view cp1254_name);

  const std::string& name() const { return name_; }  // as typed
  State state() const { return file_.state(); }
  // The error number of the first failure, 0 when none (see FailureReason).
  int error() const { return file_.error(); }

 private:
  static constexpr size_t kBuffer = size_t(1) << 18;
  // A Windows-1254 byte is at most three bytes of UTF-8.
  static constexpr size_t kUtf8Growth = 3;

  // Hands the buffer filled so far to the write-behind thread and goes on
  // in the other one.
  void Drain(bool last = false);
  void PutLong(std::string_view bytes);
  // Until no buffer is on its way to the file.
  void Wait();
  // On the write-behind thread: the buffer handed over goes to the file.
  void Run() override;
  void Abandon();

  std::string name_;
  AtomicFile file_;
  bool to_utf8_ = false;
  bool lf_newlines_ = false;
  // Two buffers, each filled while the other goes to the file, then room
  // for one turned into UTF-8.
  std::unique_ptr<char[]> memory_;
  char* buf_ = nullptr;  // the one being filled
  size_t used_ = 0;
  const char* out_ = nullptr;  // the one on its way, while in_flight_
  size_t out_size_ = 0;
  // Whether a buffer is on its way. The write-behind thread clears it and
  // notifies under the lock, so the owner, which waits under the lock too,
  // cannot see it cleared and go (and destroy the file) before the notify.
  std::mutex mutex_;
  std::condition_variable done_;
  bool in_flight_ = false;
};

}  // namespace kelimora
