// Drives a program in a real terminal for end-to-end tests: a private tmux
// server runs it in a detached session of a given size, in a fresh working
// folder; the test types keys and reads back the screen's text and colours,
// the cursor, and the program's exit status.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/testing/files.h"

namespace kelimora::e2e {

// One cell of the screen as the terminal shows it. Colours are SGR numbers
// (30-37 and 90-97 foreground, 40-47 and 100-107 background), -1 for the
// terminal's own colour.
struct ScreenCell {
  std::string ch = " ";  // one UTF-8 character
  int fg = -1;
  int bg = -1;
};

// A captured screen; positions count from 1, as the programs' own do.
class ScreenShot {
 public:
  explicit ScreenShot(std::vector<std::vector<ScreenCell>> rows) : rows_(std::move(rows)) {}
  int width() const { return rows_.empty() ? 0 : int(rows_[0].size()); }
  int height() const { return int(rows_.size()); }
  const ScreenCell& at(int x, int y) const { return rows_[y - 1][x - 1]; }
  // The text of `len` cells from (x, y); the rest of the row when len < 0.
  std::string Text(int x, int y, int len = -1) const;
  // The whole screen, rows joined by '\n', for failure messages.
  std::string Dump() const;

 private:
  std::vector<std::vector<ScreenCell>> rows_;
};

struct TerminalState {
  int cursor_x = 0, cursor_y = 0;  // from 1
  bool cursor_visible = false;
  bool alternate_screen = false;
};

class TmuxRun {
 public:
  // Starts `program` (no arguments) in a width x height terminal. A shell
  // runs it; when it ends, the shell writes its exit status to the file
  // "exit-status" and the output of `stty -a` on the same terminal to
  // "stty-after", both in folder(), then prints kShellBack and waits.
  TmuxRun(const std::string& program, int width = 80, int height = 25);
  ~TmuxRun();
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  static constexpr std::string_view kShellBack = "[kabuk]";

  // The program's working folder.
  const std::string& folder() const { return folder_; }

  // Types text (UTF-8) as it stands.
  void Type(std::string_view text);
  // Presses keys by their tmux names: "Enter", "C-c", "Up", "F1".
  void Press(std::string_view key);

  // The screen's characters and colours. Cells that were only cleared and
  // never written do not show their colours here (tmux leaves them out);
  // every_cell looks through a second tmux client attached to the
  // program's session, which draws every cell, for blank cells' colours.
  ScreenShot Capture(bool every_cell = false);
  TerminalState State();

  // Waits until `text` shows at (x, y); false on timeout.
  bool WaitForText(int x, int y, std::string_view text, int timeout_ms = 10000);
  // Waits until `text` shows anywhere on the screen; false on timeout.
  bool WaitForText(std::string_view text, int timeout_ms = 10000);
  // The program's exit status once it has ended; nothing on timeout.
  std::optional<int> WaitForExit(int timeout_ms = 15000);

  // A file of the working folder, or "" when it does not exist.
  std::string ReadFile(const std::string& name) const;

 private:
  std::string Tmux(std::vector<std::string> args, int* status = nullptr) const;
  ScreenShot CaptureTarget(const std::string& target);

  std::unique_ptr<testing_files::TempDir> dir_;  // goes after tmux
  std::string folder_;
  std::string socket_;
  int width_, height_;
  bool viewer_started_ = false;
};

// After the program has ended: the shell's own screen is back with a
// visible cursor, and the terminal has its line editing and echo again
// (a GoogleTest check).
void ExpectTerminalGivenBack(TmuxRun& run);

}  // namespace kelimora::e2e
