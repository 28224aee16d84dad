// Buffered reading of the input text. The reading loops scan the buffer
// directly; a read error in the middle of the file ends the text as the
// end of the file does.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kelimora {

class TextReader {
 public:
  static constexpr size_t kBufferBytes = 1 << 18;

  // fd < 0 reads as an empty file. The reader does not close fd.
  explicit TextReader(int fd) : fd_(fd) {}

  const unsigned char* cur = buf_;
  const unsigned char* end = buf_;

  // Refills the buffer once it is used up; false at the end of the data.
  bool Refill() {
    if (cur < end) return true;
    if (fd_ < 0) return false;
    for (;;) {
      ssize_t n = ::read(fd_, buf_, kBufferBytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fd_ = -1;
        return false;
      }
      cur = buf_;
      end = buf_ + n;
      return true;
    }
  }

 private:
  int fd_;
  unsigned char buf_[kBufferBytes];
};

}  // namespace kelimora
