// The console on Windows (10 and later): the console's virtual-terminal
// mode draws the same escape sequences as a terminal elsewhere, so the
// screens are the same cell for cell; keys come as the console's key
// events and are turned into the same keys a terminal's bytes give.
#include "console/terminal_console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "console/ansi.h"
#include "console/key_decoder.h"
#include "platform/files.h"
#include "platform/way_out.h"

namespace kelimora {
namespace {

constexpr int kDefaultWidth = 80, kDefaultHeight = 25;
constexpr int kMaxSide = 1000;  // a larger reported size is taken as a fault
// During work the picture is brought up to date at most this often.
constexpr int64_t kFlushIntervalMs = 50;
// How long the rest of an escape sequence or of a UTF-8 character may
// take to follow its first byte, on input that is not the console.
constexpr int kSequenceWaitMs = 40;
// How often a pipe is looked at for keys while waiting.
constexpr int kPipeLookMs = 10;

// ---- State shared with the console's event handler ------------------------

std::atomic<void (*)()> g_cleanup{nullptr};
// The console is taken over and must be given back exactly once.
std::atomic<bool> g_taken{false};
HANDLE g_in = INVALID_HANDLE_VALUE, g_out = INVALID_HANDLE_VALUE;
// Standard input is the console (its modes were changed); otherwise keys
// are the bytes read from it.
bool g_console_in = false;
// Standard output is not the console (a file or a pipe): nothing is drawn
// and no escape sequence is sent; the last picture is written out as
// plain lines at the end.
bool g_plain = false;
DWORD g_saved_in_mode = 0, g_saved_out_mode = 0;
WORD g_saved_attributes = 0;
bool g_have_attributes = false;
// The window was resized: its picture may be lost.
std::atomic<bool> g_repaint{false};

void WriteAll(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD done = 0;
    if (!WriteFile(g_out, p, DWORD(std::min<size_t>(left, 1u << 20)), &done, nullptr) || done == 0) return;
    p += done;
    left -= done;
  }
}

// Every way out ends here: the console gets its modes and colours back,
// the main screen returns, keys still pending are discarded, and
// half-written files are removed. Runs at most once, also on the thread
// of a console event.
void GiveBack() {
  if (!g_taken.exchange(false)) return;
  if (!g_plain) {
    WriteAll(ansi::kGiveBack);
    SetConsoleMode(g_out, g_saved_out_mode);
    if (g_have_attributes) SetConsoleTextAttribute(g_out, g_saved_attributes);
  }
  if (g_console_in) {
    SetConsoleMode(g_in, g_saved_in_mode);
    FlushConsoleInputBuffer(g_in);
  }
  if (void (*cleanup)() = g_cleanup.load()) cleanup();
}

void WindowSize(int& width, int& height) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(g_out, &info)) {
    const int w = info.srWindow.Right - info.srWindow.Left + 1;
    const int h = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
      width = w;
      height = h;
      return;
    }
  }
  width = kDefaultWidth;
  height = kDefaultHeight;
}

// The PC key code of a key without a character, 0 for any other key.
uint8_t PcKey(WORD vk) {
  switch (vk) {
    case VK_UP: return key::kUp;
    case VK_DOWN: return key::kDown;
    case VK_LEFT: return key::kLeft;
    case VK_RIGHT: return key::kRight;
    case VK_HOME: return key::kHome;
    case VK_END: return key::kEnd;
    case VK_PRIOR: return key::kPgUp;
    case VK_NEXT: return key::kPgDn;
    case VK_INSERT: return key::kIns;
    case VK_DELETE: return key::kDel;
    case VK_F11: return key::kF11;
    case VK_F12: return key::kF12;
    default: return vk >= VK_F1 && vk <= VK_F10 ? uint8_t(key::kF1 + (vk - VK_F1)) : 0;
  }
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

  // Turns the console's key events into keys: the keys without a
  // character as 0 and their PC code, Escape as 27 (some consoles give it
  // no character), every other character through the decoder as UTF-8.
  void TakeEvents(const INPUT_RECORD* events, DWORD n) {
    for (DWORD i = 0; i < n; ++i) {
      if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) g_repaint = true;
      if (events[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = events[i].Event.KeyEvent;
      if (!k.bKeyDown) continue;
      for (WORD r = 0; r < std::max<WORD>(1, k.wRepeatCount); ++r) {
        if (k.wVirtualKeyCode == VK_ESCAPE) {
          keys += char(27);
        } else if (const uint8_t code = PcKey(k.wVirtualKeyCode)) {
          keys += '\0';
          keys += char(code);
        } else if (const wchar_t c = k.uChar.UnicodeChar) {
          TakeCharacter(c);
        }
      }
    }
  }

  void TakeCharacter(wchar_t c) {
    // A character beyond the Basic Multilingual Plane comes in two
    // halves; Windows-1254 has none of them, so both are dropped.
    if (c >= 0xD800 && c < 0xE000) return;
    char utf8[4];
    const int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, utf8, sizeof utf8, nullptr, nullptr);
    if (n > 0) decoder.Feed(std::string_view(utf8, size_t(n)), keys);
  }
};

TerminalConsole::TerminalConsole(int width, int height)
    : Console(width, height), impl_(std::make_unique<Impl>(width, height)) {}

std::unique_ptr<TerminalConsole> TerminalConsole::Start() {
  g_in = GetStdHandle(STD_INPUT_HANDLE);
  g_out = GetStdHandle(STD_OUTPUT_HANDLE);
  int width, height;
  WindowSize(width, height);
  std::unique_ptr<TerminalConsole> con(new TerminalConsole(width, height));

  g_plain = !GetConsoleMode(g_out, &g_saved_out_mode);
  g_console_in = GetConsoleMode(g_in, &g_saved_in_mode) != 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  g_have_attributes = !g_plain && GetConsoleScreenBufferInfo(g_out, &info);
  if (g_have_attributes) g_saved_attributes = info.wAttributes;
  g_repaint = false;
  way_out::Install(GiveBack);
  g_taken = true;
  if (!g_plain) {
    // Escape sequences drawn, not shown; no line wrapped on its own.
    SetConsoleMode(g_out, g_saved_out_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                              DISABLE_NEWLINE_AUTO_RETURN);
    WriteAll(ansi::kTakeOver);
  }
  if (g_console_in) {
    // Keys one by one, not echoed; Ctrl-C stays the console's event that
    // ends the run; a resize is told.
    DWORD mode = g_saved_in_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                          ENABLE_VIRTUAL_TERMINAL_INPUT);
    SetConsoleMode(g_in, mode | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
  }
  con->impl_->last_flush_ms = NowMs();
  return con;
}

TerminalConsole::~TerminalConsole() {
  if (g_plain && g_taken) WriteAll(ansi::PlainPicture(screen()));
  GiveBack();
  way_out::Uninstall();
}

void TerminalConsole::SetCleanup(void (*cleanup)()) { g_cleanup = cleanup; }

void TerminalConsole::Flush() {
  if (g_plain || !g_taken.load()) return;
  Impl& s = *impl_;
  s.last_flush_ms = NowMs();
  const bool repaint = g_repaint.exchange(false);
  if (repaint) s.picture.Invalidate();
  s.out.clear();
  s.picture.Update(screen(), s.out);
  if (!s.out.empty()) WriteAll(s.out);
}

void TerminalConsole::Tick() {
  if (NowMs() - impl_->last_flush_ms >= kFlushIntervalMs) Flush();
}

void TerminalConsole::Sleep(int ms) {
  if (ms > 0) ::Sleep(DWORD(ms));
  if (g_repaint) Flush();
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
  const bool pipe = !g_console_in && GetFileType(g_in) == FILE_TYPE_PIPE;
  char buf[4096];
  for (;;) {
    const int64_t now = NowMs();
    int64_t wait = -1;
    if (timeout_ms >= 0) wait = std::max<int64_t>(0, start + timeout_ms - now);
    if (s.decoder.pending()) {
      const int64_t rest = std::max<int64_t>(0, s.sequence_deadline_ms - now);
      wait = wait < 0 ? rest : std::min(wait, rest);
    }
    bool ready = true;
    if (g_console_in) {
      ready = WaitForSingleObject(g_in, wait < 0 ? INFINITE : DWORD(wait)) == WAIT_OBJECT_0;
    } else if (pipe) {
      // A pipe cannot be waited on: it is looked at every few milliseconds.
      DWORD available = 0;
      if (PeekNamedPipe(g_in, nullptr, 0, nullptr, &available, nullptr) && available == 0) {
        ready = false;
        if (wait != 0) ::Sleep(DWORD(wait < 0 ? kPipeLookMs : std::min<int64_t>(wait, kPipeLookMs)));
      }
    }
    if (g_repaint) Flush();
    if (!ready) {
      const int64_t later = NowMs();
      if (s.decoder.pending() && later >= s.sequence_deadline_ms) {
        s.decoder.Finish(s.keys);
        if (deliver()) return true;
      }
      if (timeout_ms >= 0 && later >= start + timeout_ms) return true;
      continue;
    }
    if (g_console_in) {
      INPUT_RECORD events[64];
      DWORD n = 0;
      if (ReadConsoleInputW(g_in, events, 64, &n)) {
        s.TakeEvents(events, n);
        if (deliver()) return true;
        continue;
      }
    } else {
      DWORD n = 0;
      if (ReadFile(g_in, buf, sizeof buf, &n, nullptr) && n > 0) {
        s.decoder.Feed(std::string_view(buf, n), s.keys);
        if (s.decoder.pending()) s.sequence_deadline_ms = NowMs() + kSequenceWaitMs;
        if (deliver()) return true;
        continue;
      }
    }
    // End of a pipe or file, or a read error: no key will come.
    s.decoder.Finish(s.keys);
    deliver();
    s.input_ended = true;
    return false;
  }
}

}  // namespace kelimora
