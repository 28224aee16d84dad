#include "console/progress_line.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kelimora {
namespace {

constexpr int64_t kIntervalMs = 250;  // at most four redraws a second
constexpr size_t kWidth = 79;         // never the last column: no wrap

// The line's file descriptor and width on screen, for the signal handler.
std::atomic<int> g_fd{-1};
std::atomic<size_t> g_shown{0};

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

// "\r", `width` blanks, "\r", built without allocating.
void Erase(int fd, size_t width) {
  char buf[kWidth + 2];
  buf[0] = '\r';
  for (size_t i = 1; i <= width; ++i) buf[i] = ' ';
  buf[width + 1] = '\r';
  WriteAll(fd, buf, width + 2);
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd), active_(::isatty(fd) == 1) {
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
