/*
 * Runs a program under a private tmux server in a temporary folder and reads its screen, cursor
 * and exit status back through tmux commands. Every operation goes through Tmux(), which forks a
 * tmux client bound to this run's own socket and config file and collects its combined output.
 * Captures taken with escape sequences are turned by ParseCapture and ApplySgr into a grid of
 * cells, each holding one character and its SGR colour numbers. WaitForText and WaitForExit poll
 * those captures, or the exit-status file the wrapper shell writes, every kPollMs. A second
 * session, started on the first every_cell capture, attaches read-only to the program's session so
 * that blank cells show their colours too.
 */
#include "tests/e2e/tmux.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace kelimora::e2e {
namespace {

// Both sessions live on the one server behind socket_; these names are the -t targets of every
// tmux command.
constexpr const char* kProgramSession = "prog";
constexpr const char* kViewerSession = "view";
// The gap between polls in every wait loop, so a wait can overrun its deadline by about one poll
// plus one tmux call.
constexpr int kPollMs = 50;

// The pane shows no status line (so the program gets every row) and a
// terminal type whose colours every tmux client draws the same way.
constexpr std::string_view kConfig =
    "set -g status off\n"
    "set -g default-terminal tmux-256color\n";

// Runs the program ($0), then records what the tests check after it: the
// terminal's settings as the shell finds them, and last the exit status.
// The trap keeps the shell alive through Ctrl-C while the program handles
// it; the program itself starts with the default disposition again.
std::string Wrapper() {
  // sh -c passes the program path as $0. $? is saved before stty runs, since stty would overwrite
  // it. exit-status is written after stty-after, so once WaitForExit sees it, stty-after is
  // complete. echo ends the status with a newline, which WaitForExit waits for. exec sleep keeps
  // the pane open so the screen can still be read.
  return "trap true INT; \"$0\"; status=$?; stty -a > stty-after; "
         "echo $status > exit-status; echo '" +
         std::string(TmuxRun::kShellBack) + "'; exec sleep 100000";
}

using Clock = std::chrono::steady_clock;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs)); }

// The colour an SGR sequence's parameters leave: fg and bg as SGR numbers.
void ApplySgr(std::string_view params, int& fg, int& bg) {
  // Fields are split at ';' or ':', and an empty field counts as 0, so "" or ";31" starts with a
  // reset. Example: "1;93;46" ignores 1 and leaves fg 93, bg 46.
  std::vector<int> p;
  int n = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      p.push_back(any ? n : 0);
      n = 0;
      any = false;
    }
  }
  // The last field has no separator after it, so it is pushed here; empty params give a single 0.
  p.push_back(any ? n : 0);
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) {
      fg = bg = -1;
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      fg = v;
    } else if (v == 39) {
      fg = -1;
    } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
      bg = v;
    } else if (v == 49) {
      bg = -1;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      // 256-colour form: the first 16 are the basic colours.
      int c = p[i + 2];
      // Indices 0-7 map to 30-37 and 8-15 to 90-97; higher indices become 1000 plus the index, so
      // they never equal a basic number. Example: 38;5;11 gives fg 93, and 48;5;6 gives code 36,
      // then bg 46.
      int code = c < 8 ? 30 + c : c < 16 ? 90 + c - 8 : 1000 + c;
      if (v == 38) {
        fg = code;
      } else {
        // Only the basic codes shift by 10 for a background; a 1000+ code reads the same as
        // foreground or background.
        bg = code < 1000 ? code + 10 : code;
      }
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      i += 4;  // direct colour: not one of ours
    }
  }
}

// Decodes the UTF-8 lead byte's pattern: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
// 4. A continuation or invalid lead counts as one byte, so parsing always moves on.
size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
}

// fg and bg are declared outside the row loop, so a colour set on one line carries into the next
// until a reset. Each character becomes one cell in the colour current at that point.
std::vector<std::vector<ScreenCell>> ParseCapture(const std::string& text, int width, int height) {
  std::vector<std::vector<ScreenCell>> rows;
  int fg = -1, bg = -1;
  std::istringstream lines(text);
  std::string line;
  while (int(rows.size()) < height && std::getline(lines, line)) {
    std::vector<ScreenCell> row;
    for (size_t i = 0; i < line.size();) {
      // Only CSI sequences are parsed, up to their final byte in 0x40-0x7E, and only an 'm'
      // sequence changes the colour. Any other escape skips the ESC and the one byte after it. An
      // unterminated sequence pushes i past the end, which ends the loop.
      if (line[i] == '\x1b') {
        size_t end = i + 1;
        if (end < line.size() && line[end] == '[') {
          ++end;
          while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
          if (end < line.size() && line[end] == 'm')
            ApplySgr(std::string_view(line).substr(i + 2, end - i - 2), fg, bg);
        }
        i = end + 1;
        continue;
      }
      // Clamped to the bytes left, so a sequence cut at the line's end never reads past it.
      size_t len = std::min(Utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
      row.push_back({line.substr(i, len), fg, bg});
      i += len;
    }
    // Cuts a row that is too long and pads a short one with default cells (" ", -1, -1). Blank
    // cells that tmux leaves out therefore lose their colour.
    row.resize(size_t(width));
    rows.push_back(std::move(row));
  }
  // Lines past height are never read, and missing rows are added blank, so the grid is always
  // height x width.
  rows.resize(size_t(height), std::vector<ScreenCell>(size_t(width)));
  return rows;
}

}  // namespace

// A row outside 1..height gives "". Columns below 1 are skipped, and the end is capped at width.
// Example: Text(25, 8, 14) joins columns 25 to 38. A cell may hold several bytes, so the result
// can be longer than len bytes.
std::string ScreenShot::Text(int x, int y, int len) const {
  std::string s;
  if (y < 1 || y > height()) return s;
  int end = len < 0 ? width() : std::min(width(), x - 1 + len);
  for (int i = std::max(x, 1); i <= end; ++i) s += at(i, y).ch;
  return s;
}

std::string ScreenShot::Dump() const {
  std::string s;
  for (int y = 1; y <= height(); ++y) s += Text(1, y) + "\n";
  return s;
}

// The socket sits inside the temporary folder, so the server serves this run alone. The config is
// written before the first tmux call, since every call passes -f. -c makes folder_ the working
// folder, where the wrapper's files appear. A failed start is reported without stopping the test,
// and later waits then time out.
TmuxRun::TmuxRun(const std::string& program, int width, int height)
    : width_(width), height_(height) {
  dir_ = std::make_unique<testing_files::TempDir>("kelimora-e2e");
  folder_ = dir_->path();
  socket_ = folder_ + "/tmux.sock";
  std::ofstream(folder_ + "/tmux.conf") << kConfig;
  int status = 0;
  std::string out = Tmux({"new-session", "-d", "-s", kProgramSession, "-x", std::to_string(width),
                          "-y", std::to_string(height), "-c", folder_, "--", "sh", "-c", Wrapper(),
                          program},
                         &status);
  if (status != 0) ADD_FAILURE() << "tmux new-session failed: " << out;
}

// kill-server stops both sessions. Members are destroyed after this body runs, so dir_ removes the
// folder only after tmux has been told to exit.
TmuxRun::~TmuxRun() {
  if (folder_.empty()) return;
  Tmux({"kill-server"});
}

// -u forces UTF-8 output, and -S with -f keeps each call on this run's server and config. stdout
// and stderr share one pipe, so tmux's error text comes back in the result. *status gets the exit
// code, or 128 plus the signal number as a shell reports it. If pipe() fails, the result is "" and
// *status is left unchanged.
std::string TmuxRun::Tmux(std::vector<std::string> args, int* status) const {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_, "-f", folder_ + "/tmux.conf"};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    unsetenv("TMUX");  // also when the tests themselves run inside tmux
    unsetenv("TMUX_PANE");
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execvp("tmux", cargv.data());
    // Runs only if execvp failed: 127 is the shell's code for a command it cannot run, and _exit
    // skips the test process's exit handlers in the child.
    _exit(127);
  }
  // The parent must drop its write end, or read() would never see end of file.
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof(buf))) > 0) text.append(buf, size_t(n));
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status != nullptr) *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return text;
}

void TmuxRun::Type(std::string_view text) {
  // -l sends the text literally, so a word like "Enter" inside it is typed letter by letter.
  Tmux({"send-keys", "-t", kProgramSession, "-l", std::string(text)});
}

void TmuxRun::Press(std::string_view key) {
  // Without -l, tmux reads the argument as a key name.
  Tmux({"send-keys", "-t", kProgramSession, std::string(key)});
}

ScreenShot TmuxRun::CaptureTarget(const std::string& target) {
  return ScreenShot(
      ParseCapture(Tmux({"capture-pane", "-p", "-e", "-N", "-t", target}), width_, height_));
}

// The viewer only compares the text of its capture with a fresh direct capture, not the colours.
// After 5 seconds it returns whatever the viewer shows, even if that is still behind.
ScreenShot TmuxRun::Capture(bool every_cell) {
  ScreenShot direct = CaptureTarget(kProgramSession);
  if (!every_cell) return direct;
  if (!viewer_started_) {
    // A read-only client inside a pane of its own session; it does not
    // change the program's window size.
    Tmux({"new-session", "-d", "-s", kViewerSession, "-x", std::to_string(width_), "-y",
          std::to_string(height_), "--", "env", "-u", "TMUX", "tmux", "-u", "-S", socket_,
          "attach", "-r", "-t", kProgramSession});
    viewer_started_ = true;
  }
  // The viewer shows the picture a moment later: wait until it has caught up.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    ScreenShot seen = CaptureTarget(kViewerSession);
    if (seen.Dump() == direct.Dump() || Clock::now() > deadline) return seen;
    Pause();
    direct = CaptureTarget(kProgramSession);
  }
}

TerminalState TmuxRun::State() {
  std::istringstream in(Tmux({"display-message", "-p", "-t", kProgramSession,
                              "#{cursor_x} #{cursor_y} #{cursor_flag} #{alternate_on}"}));
  TerminalState s;
  int visible = 0, alternate = 0;
  in >> s.cursor_x >> s.cursor_y >> visible >> alternate;
  // tmux reports the cursor from 0; adding 1 matches ScreenShot's positions.
  ++s.cursor_x;
  ++s.cursor_y;
  s.cursor_visible = visible != 0;
  s.alternate_screen = alternate != 0;
  return s;
}

bool TmuxRun::WaitForText(int x, int y, std::string_view text, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // rfind(text, 0) == 0 is a prefix test: text must start exactly at (x, y), and anything may
    // follow it on the row. One capture is always checked, even with a timeout of 0.
    if (Capture().Text(x, y).rfind(text, 0) == 0) return true;
    if (Clock::now() > deadline) return false;
    Pause();
  }
}

bool TmuxRun::WaitForText(std::string_view text, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Dump joins rows with '\n', so text split across two rows is found only if it includes that
    // newline.
    if (Capture().Dump().find(text) != std::string::npos) return true;
    if (Clock::now() > deadline) return false;
    Pause();
  }
}

std::optional<int> TmuxRun::WaitForExit(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::string s = ReadFile("exit-status");
    // A missing file reads as "". The trailing newline shows that the wrapper has finished writing
    // the status, so a half-written file is never parsed.
    if (!s.empty() && s.back() == '\n') return std::atoi(s.c_str());
    if (Clock::now() > deadline) return std::nullopt;
    Pause();
  }
}

std::string TmuxRun::ReadFile(const std::string& name) const {
  return testing_files::ReadFile(folder_ + "/" + name);
}

void ExpectTerminalGivenBack(TmuxRun& run) {
  // The wrapper prints kShellBack after it writes stty-after, so the file is complete by the time
  // it is read below.
  EXPECT_TRUE(run.WaitForText(TmuxRun::kShellBack)) << run.Capture().Dump();
  TerminalState state = run.State();
  EXPECT_FALSE(state.alternate_screen);
  EXPECT_TRUE(state.cursor_visible);
  std::istringstream stty(run.ReadFile("stty-after"));
  std::set<std::string> flags;
  // Flags are compared as whole words. stty -a lists a cleared flag as "-echo", which does not
  // match "echo".
  for (std::string word; stty >> word;) flags.insert(word);
  for (const char* flag : {"echo", "icanon", "isig", "icrnl"})
    EXPECT_TRUE(flags.count(flag)) << flag << " after the run:\n" << run.ReadFile("stty-after");
}

}  // namespace kelimora::e2e
