// Every byte sequence the terminal console sends to the terminal: taking
// the terminal over and giving it back, and the painter that brings the
// terminal's picture up to date with the Screen model by sending only the
// cells that changed; and the picture as plain text, for an output that
// is no terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace kelimora::ansi {

// Switches to the alternate screen, turns automatic wrapping off (so a
// cell in the last column never scrolls the picture) and clears it in the
// terminal's own colours.
inline constexpr std::string_view kTakeOver =
    "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Cancels any sequence cut off half-way (CAN), then resets the colours,
// shows the cursor, turns wrapping back on and returns to the main
// screen. Sent from signal handlers as well, so it is a constant.
inline constexpr std::string_view kGiveBack =
    "\x18\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// SGR numbers of the PC colours 0-15 as foreground, and of 0-7 as
// background. The PC and ANSI orders differ (PC 1 is blue, ANSI 1 red).
int ForegroundCode(int pc_colour);
int BackgroundCode(int pc_colour);

// Keeps what the terminal shows and appends to a buffer the bytes that
// turn it into the picture of a Screen. Cells are compared with the
// picture the terminal was last brought to; only changed cells are sent,
// the cursor is moved only where the next changed cell is not the one it
// stands on, and the colours are set only when they change.
class Painter {
 public:
  // A terminal just taken over with kTakeOver: every cell blank in the
  // terminal's own colours, which stand for the PC attribute 0x07.
  Painter(int width, int height);

  // Appends what brings the terminal to `screen`'s picture, cursor
  // position and cursor visibility; nothing when they already match.
  // The screen must have the painter's size.
  void Update(const Screen& screen, std::string& out);
  // The terminal lost its picture (resized, or handed back for a while):
  // the next Update clears it and draws every cell again.
  void Invalidate() {
    invalid_ = true;
    cursor_visible_ = -1;
  }

 private:
  void MoveTo(int x, int y, std::string& out);
  void SetAttr(uint8_t attr, std::string& out);
  void Glyph(uint8_t byte, std::string& out) const;

  int width_, height_;
  std::vector<Cell> shown_;
  bool invalid_ = false;
  // Where the terminal's cursor stands; unknown after the last column.
  bool cursor_known_ = true;
  int cx_ = 1, cy_ = 1;
  int sgr_ = -1;            // attribute the terminal draws in; -1: not known
  int cursor_visible_ = -1; // 0 hidden, 1 shown, -1 not known
};

// A terminal's painter between flushes: most flushes find the screen as
// the last one left it (the same generation, the cursor where it was),
// and then the cells are not looked at. Both systems' terminals draw
// through it.
class Picture {
 public:
  Picture(int width, int height) : painter_(width, height) {}

  // Appends what brings the terminal to `screen`; nothing when the
  // screen has not changed since the last Update.
  void Update(const Screen& screen, std::string& out) {
    if (screen.generation() == generation_ && screen.x() == cursor_x_ && screen.y() == cursor_y_ &&
        screen.cursor_visible() == cursor_visible_)
      return;
    painter_.Update(screen, out);
    generation_ = screen.generation();
    cursor_x_ = screen.x();
    cursor_y_ = screen.y();
    cursor_visible_ = screen.cursor_visible();
  }
  // The terminal lost its picture: the next Update draws every cell.
  void Invalidate() {
    painter_.Invalidate();
    generation_ = ~uint64_t(0);
  }

 private:
  Painter painter_;
  // What the terminal was last brought to.
  uint64_t generation_ = ~uint64_t(0);
  int cursor_x_ = 0, cursor_y_ = 0;
  bool cursor_visible_ = false;
};

// The picture as text, for an output that is not a terminal: every row
// that holds something, without its leading and trailing blanks, in UTF-8,
// one line each.
std::string PlainPicture(const Screen& screen);

}  // namespace kelimora::ansi
