#include "console/progress_line.h"

#include <atomic>

#include "platform/files.h"

namespace kelimora {
namespace {

constexpr int64_t kIntervalMs = 250;  // at most four redraws a second
constexpr size_t kWidth = 79;         // never the last column: no wrap

// The line's file descriptor and width on screen, for the signal handler.
std::atomic<int> g_fd{-1};
std::atomic<size_t> g_shown{0};

// "\r", `width` blanks, "\r", built without allocating.
void Erase(int fd, size_t width) {
  char buf[kWidth + 2];
  buf[0] = '\r';
  for (size_t i = 1; i <= width; ++i) buf[i] = ' ';
  buf[width + 1] = '\r';
  WriteAll(fd, buf, width + 2);
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd), active_(IsTerminal(fd)) {
  if (active_) g_fd = fd;
}

void ProgressLine::Show(std::string_view text, bool force) {
  if (!active_) return;
  if (text.size() > kWidth) text = text.substr(0, kWidth);
  const int64_t now = NowMs();
  if (text == shown_ || (!force && now - last_ms_ < kIntervalMs)) return;
  std::string line = "\r";
  line += text;
  if (shown_.size() > text.size()) line.append(shown_.size() - text.size(), ' ');
  WriteAll(fd_, line.data(), line.size());
  shown_.assign(text);
  g_shown = shown_.size();
  last_ms_ = now;
}

void ProgressLine::Clear() {
  if (!active_ || shown_.empty()) return;
  Erase(fd_, shown_.size());
  shown_.clear();
  g_shown = 0;
}

void ProgressLine::ClearFromSignal() {
  const int fd = g_fd.load();
  const size_t width = g_shown.exchange(0);
  if (fd >= 0 && width > 0) Erase(fd, width);
}

}  // namespace kelimora
