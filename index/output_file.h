// An output text file written safely: the lines go to a temporary file in
// the same folder, which replaces the named file only once it is complete,
// on disk (fsync) and closed; the folder is synced after the rename, so a
// crash or a power loss leaves the earlier file or the new one, never an
// empty one. A file that cannot be created or written leaves an earlier
// file of that name as it was, and says why through error().
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelimora {

class OutputFile {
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
    if (bytes.size() > sizeof(buf_) - used_) Drain();
    if (bytes.size() > sizeof(buf_)) {
      PutLong(bytes);
      return;
    }
    __builtin_memcpy(buf_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Put(char c) {
    if (used_ == sizeof(buf_)) Drain();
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
  void Drain();
  void PutLong(std::string_view bytes);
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
  size_t used_ = 0;
  static constexpr uint64_t kWritebackBytes = 8u << 20;
  uint64_t written_ = 0;  // bytes written so far
  uint64_t started_ = 0;  // bytes the disk was asked to start on
  char buf_[1 << 16];
};

// Erases every temporary output file still in the making. Safe to call
// from a signal handler.
void RemoveTemporaryFiles();

}  // namespace kelimora
