// The text read again as it stands, a line at a time, for a view of it
// beside the index (the HTML text view): the lines split where the scan
// (text/scan.h) splits them, and the tokens that gave records told by the
// byte classes the reading used, so that the words a view marks are the
// records read, in their order.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "text/scan.h"

namespace kelimora {

// Whether a token (the bytes between blanks, as the reading sees them)
// has a sort key: a byte the reading keeps, among its first 255 kept
// bytes, that is not a full stop (trailing full stops are dropped).
inline bool HasKey(std::string_view token, const ByteClasses& classes) {
  int kept = 0;
  for (char b : token) {
    const uint8_t c = uint8_t(b);
    if (classes.cls[c] != ByteClasses::kKeep) continue;
    if (classes.value[c] != '.') return true;
    if (++kept == Token::kCapacity) return false;
  }
  return false;
}

// Reads the text again, a line at a time, with the line ends of the
// reading: CR LF, LF or a lone CR; the first byte 26 ends the text; a
// line end at the very end opens no further line.
class LineReader {
  static constexpr unsigned char kLF = 10, kCR = 13, kEndOfText = 26;

 public:
  LineReader(const InputFile& file, bool skip_bom) : file_(file), skip_bom_(skip_bom) {}

  // The next line, without its line end; false at the end of the text.
  bool Next(std::string& line) {
    line.clear();
    if (!Fill() || buf_[pos_] == kEndOfText) return false;
    for (;;) {
      if (!Fill()) return true;  // the last line, without a line end
      const unsigned char* p = buf_ + pos_;
      const unsigned char* e = buf_ + len_;
      const unsigned char* q = p;
      while (q < e && *q != kLF && *q != kCR && *q != kEndOfText) ++q;
      line.append(reinterpret_cast<const char*>(p), size_t(q - p));
      pos_ += size_t(q - p);
      if (q == e) continue;
      if (*q == kEndOfText) return true;  // the text ends here
      ++pos_;
      if (*q == kCR && Fill() && buf_[pos_] == kLF) ++pos_;
      return true;
    }
  }

  int error() const { return error_; }

 private:
  bool Fill() {
    if (pos_ < len_) return true;
    while (!ended_) {
      const long n = file_.Read(buf_, sizeof(buf_), error_);
      if (n <= 0) {
        ended_ = true;
        return false;
      }
      pos_ = 0;
      len_ = size_t(n);
      if (skip_bom_) {
        skip_bom_ = false;
        if (len_ >= 3 && std::memcmp(buf_, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
        if (pos_ == len_) continue;
      }
      return true;
    }
    return false;
  }

  const InputFile& file_;
  bool ended_ = false;
  bool skip_bom_;
  int error_ = 0;
  size_t pos_ = 0, len_ = 0;
  unsigned char buf_[1 << 20];
};

}  // namespace kelimora
