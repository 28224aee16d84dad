// The progress line of the batch run, on standard error: one line of
// plain text redrawn in place with a carriage return, at most a few times
// a second, and erased at the end. Only when standard error is a terminal;
// elsewhere it writes nothing. It never sends an escape sequence: a wider
// blank-padded line covers the one before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kelimora {

class ProgressLine {
 public:
  // fd: where the line goes (standard error).
  explicit ProgressLine(int fd = kStandardError);
  ~ProgressLine() { Clear(); }

  // Shows `text`, unless a line was drawn less than a moment ago (or the
  // text is the one shown); `force` draws it anyway.
  void Show(std::string_view text, bool force = false);
  // Erases the line, so that what is printed next starts at column 1.
  void Clear();
  // The same, from a signal handler: async-signal-safe.
  static void ClearFromSignal();

 private:
  int fd_;
  bool active_;
  std::string shown_;
  int64_t last_ms_ = 0;
};

}  // namespace kelimora
