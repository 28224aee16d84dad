#include "console/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "console/ansi.h"
#include "console/key_decoder.h"
#include "platform/posix/signals.h"
#include "platform/way_out.h"

namespace kelimora {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr int kDefaultWidth = 80, kDefaultHeight = 25;
constexpr int kMaxSide = 1000;  // a larger reported size is taken as a fault
// During work the picture is brought up to date at most this often.
constexpr int64_t kFlushIntervalMs = 50;
// How long the rest of an escape sequence or of a UTF-8 character may
// take to follow its first byte; an ESC with nothing after it within this
// time is the Escape key.
constexpr int kSequenceWaitMs = 40;

// ---- State shared with the signal handlers --------------------------------
// Only lock-free atomics, sig_atomic_t and data written before the
// handlers are installed are touched from a handler.

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<void (*)()>::is_always_lock_free);

std::atomic<void (*)()> g_cleanup{nullptr};
// The terminal is taken over and must be given back exactly once.
std::atomic<bool> g_taken{false};
// Standard input is a terminal whose settings were changed.
bool g_tty = false;
// Standard output is not a terminal (a file or a pipe): nothing is drawn
// and no escape sequence is sent; the last picture is written out as
// plain lines at the end.
bool g_plain = false;
termios g_saved_termios;
termios g_raw_termios;
// The terminal's picture may be lost (resized, or stopped and continued).
volatile sig_atomic_t g_repaint = 0;

// Signals after which the picture is drawn again.
constexpr int kRepaintSignals[] = {SIGWINCH, SIGCONT};

using way_out::SavedAction;
SavedAction g_previous[std::size(kRepaintSignals) + 1];
size_t g_previous_count = 0;
struct sigaction g_stop_action;

// Writes everything, across interrupted and partial writes. Gives up on
// any other error: there is nobody to tell.
void WriteAll(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(kOutput, p, left);
    if (n > 0) {
      p += n;
      left -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{kOutput, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      return;
    }
  }
}

// Every way out ends here: the terminal gets its settings, cursor, colours
// and main screen back, keys still pending are discarded (so the key that
// ended the run does not reach the shell), and half-written files are
// removed. Async-signal-safe; does its work only the first time.
void GiveBack() {
  if (!g_taken.exchange(false)) return;
  if (!g_plain) WriteAll(ansi::kGiveBack);
  if (g_tty) {
    tcsetattr(kInput, TCSANOW, &g_saved_termios);
    tcflush(kInput, TCIFLUSH);
  }
  if (void (*cleanup)() = g_cleanup.load()) cleanup();
}

void OnRepaintSignal(int) { g_repaint = 1; }

// Ctrl-Z: the shell gets its terminal back while the program is stopped,
// and the program takes it over again when continued.
void OnStopSignal(int) {
  const int saved_errno = errno;
  const bool taken = g_taken.load();
  if (taken) {
    if (!g_plain) WriteAll(ansi::kGiveBack);
    if (g_tty) tcsetattr(kInput, TCSANOW, &g_saved_termios);
  }
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here until continued
  sigaction(SIGTSTP, &g_stop_action, nullptr);
  if (taken && g_taken.load()) {
    if (g_tty) tcsetattr(kInput, TCSANOW, &g_raw_termios);
    if (!g_plain) WriteAll(ansi::kTakeOver);
    g_repaint = 1;
  }
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int), int flags) {
  way_out::SetHandler(sig, handler, flags, g_previous[g_previous_count++]);
  if (sig == SIGTSTP) sigaction(SIGTSTP, nullptr, &g_stop_action);
}

void InstallHandlers() {
  way_out::Install(GiveBack);
  g_previous_count = 0;
  // SA_RESTART keeps slow reads and writes elsewhere from failing;
  // poll and nanosleep are interrupted all the same, which lets a wait
  // repaint at once.
  for (int sig : kRepaintSignals) Install(sig, OnRepaintSignal, SA_RESTART);
  Install(SIGTSTP, OnStopSignal, SA_RESTART);
}

void RestoreHandlers() {
  for (size_t i = 0; i < g_previous_count; ++i)
    sigaction(g_previous[i].signal, &g_previous[i].action, nullptr);
  g_previous_count = 0;
  way_out::Uninstall();
}

// Raw keys: no echo, no line editing, no translation of CR, no flow
// control (Ctrl-S and Ctrl-Q are keys); Ctrl-C, Ctrl-Z and Ctrl-\ still
// raise their signals.
termios RawMode(termios t) {
  t.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

void WindowSize(int& width, int& height) {
  for (int fd : {kOutput, kInput}) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        ws.ws_col <= kMaxSide && ws.ws_row <= kMaxSide) {
      width = ws.ws_col;
      height = ws.ws_row;
      return;
    }
  }
  width = kDefaultWidth;
  height = kDefaultHeight;
}

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

struct TerminalConsole::Impl {
  Impl(int width, int height) : picture(width, height) {}

  ansi::Picture picture;
  std::string out;  // bytes of one flush
  int64_t last_flush_ms = 0;

  KeyDecoder decoder;
  std::string keys;
  int64_t sequence_deadline_ms = 0;  // when an unfinished sequence is given up
  bool input_ended = false;
};

TerminalConsole::TerminalConsole(int width, int height)
    : Console(width, height), impl_(std::make_unique<Impl>(width, height)) {}

std::unique_ptr<TerminalConsole> TerminalConsole::Start() {
  int width, height;
  WindowSize(width, height);
  std::unique_ptr<TerminalConsole> con(new TerminalConsole(width, height));

  g_tty = isatty(kInput) && tcgetattr(kInput, &g_saved_termios) == 0;
  g_plain = !isatty(kOutput);
  if (g_tty) g_raw_termios = RawMode(g_saved_termios);
  g_repaint = 0;
  InstallHandlers();
  g_taken = true;
  // TCSANOW keeps keys typed before start-up for the first read.
  if (g_tty) tcsetattr(kInput, TCSANOW, &g_raw_termios);
  if (!g_plain) WriteAll(ansi::kTakeOver);
  con->impl_->last_flush_ms = NowMs();
  return con;
}

TerminalConsole::~TerminalConsole() {
  if (g_plain && g_taken) WriteAll(ansi::PlainPicture(screen()));
  GiveBack();
  RestoreHandlers();
}

void TerminalConsole::SetCleanup(void (*cleanup)()) { g_cleanup = cleanup; }

void TerminalConsole::Flush() {
  if (g_plain) return;
  Impl& s = *impl_;
  s.last_flush_ms = NowMs();
  const bool repaint = g_repaint != 0;
  if (repaint) {
    g_repaint = 0;
    s.picture.Invalidate();
  }
  s.out.clear();
  s.picture.Update(screen(), s.out);
  if (!s.out.empty()) WriteAll(s.out);
}

void TerminalConsole::Tick() {
  if (NowMs() - impl_->last_flush_ms >= kFlushIntervalMs) Flush();
}

void TerminalConsole::Sleep(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, long(ms % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (g_repaint) Flush();
  }
}

bool TerminalConsole::FetchKeys(int timeout_ms) {
  Impl& s = *impl_;
  if (s.input_ended) return false;
  auto deliver = [&] {
    for (char c : s.keys) PushKey(uint8_t(c));
    bool any = !s.keys.empty();
    s.keys.clear();
    return any;
  };
  const int64_t start = NowMs();
  char buf[4096];
  for (;;) {
    const int64_t now = NowMs();
    int wait = -1;
    if (timeout_ms >= 0) wait = int(std::max<int64_t>(0, start + timeout_ms - now));
    if (s.decoder.pending()) {
      int rest = int(std::max<int64_t>(0, s.sequence_deadline_ms - now));
      wait = wait < 0 ? rest : std::min(wait, rest);
    }
    pollfd in{kInput, POLLIN, 0};
    int ready = poll(&in, 1, wait);
    if (ready < 0 && errno == EINTR) {
      if (g_repaint) Flush();
      continue;
    }
    if (ready == 0) {
      const int64_t later = NowMs();
      if (s.decoder.pending() && later >= s.sequence_deadline_ms) {
        s.decoder.Finish(s.keys);
        if (deliver()) return true;
      }
      if (timeout_ms >= 0 && later >= start + timeout_ms) return true;
      continue;
    }
    ssize_t n = ready > 0 ? read(kInput, buf, sizeof(buf)) : -1;
    if (n > 0) {
      s.decoder.Feed(std::string_view(buf, size_t(n)), s.keys);
      if (s.decoder.pending()) s.sequence_deadline_ms = NowMs() + kSequenceWaitMs;
      if (deliver()) return true;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // End of a pipe or file, a hang-up or a read error: no key will come.
    s.decoder.Finish(s.keys);
    deliver();
    s.input_ended = true;
    return false;
  }
}

}  // namespace kelimora
