// In-memory model of a text console window: cells holding one
// Windows-1254 byte and one PC text attribute, a cursor, the current
// attribute and the cursor's visibility. Every console realisation draws
// through this model; the terminal one then sends only what changed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelimora {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen(int width, int height, uint8_t attr = 0x07);

  int width() const { return width_; }
  int height() const { return height_; }
  // Positions count from 1, as GotoXY does.
  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t attr() const { return attr_; }
  bool cursor_visible() const { return cursor_visible_; }
  const Cell& at(int x, int y) const { return cells_[Index(x, y)]; }
  // The text of row y, every column, as raw bytes.
  std::string_view Row(int y) const;

  void TextColor(int c) { attr_ = uint8_t((attr_ & 0x70) | (c & 0x8F)); }
  void TextBackground(int c) { attr_ = uint8_t((attr_ & 0x8F) | ((c & 7) << 4)); }
  void ClrScr();
  void GotoXY(int x, int y) {
    if (x >= 1 && x <= width_ && y >= 1 && y <= height_) { x_ = x; y_ = y; }
  }
  void SetCursorVisible(bool on) { cursor_visible_ = on; }
  // Writes one byte: 7, 8, 10 and 13 act as bell, backspace, line feed and
  // carriage return; every other byte fills the cell under the cursor.
  void Put(uint8_t byte) {
    if (byte > 13 || (byte != 7 && byte != 8 && byte != 10 && byte != 13)) {
      PutGlyph(byte);
    } else {
      Control(byte);
    }
  }
  void Write(std::string_view bytes) {
    for (char c : bytes) Put(uint8_t(c));
  }
  void NewLine() { x_ = 1; LineFeed(); }
  void DelLine();

  // Counts every change, so a realisation can tell cheaply whether the
  // picture may have moved since it last looked.
  uint64_t generation() const { return generation_; }

  // For tests: every glyph put from now on is also appended here.
  struct Glyph {
    int x, y;
    uint8_t ch, attr;
  };
  void Trace(std::vector<Glyph>* trace) { trace_ = trace; }

 private:
  int Index(int x, int y) const { return (y - 1) * width_ + (x - 1); }
  void PutGlyph(uint8_t byte) {
    Cell& c = cells_[Index(x_, y_)];
    c.ch = byte;
    c.attr = attr_;
    ++generation_;
    if (trace_ != nullptr) [[unlikely]] trace_->push_back({x_, y_, byte, attr_});
    if (++x_ > width_) NewLine();
  }
  void Control(uint8_t byte);
  void LineFeed();
  void ScrollUp();

  int width_, height_;
  int x_ = 1, y_ = 1;
  uint8_t attr_;
  bool cursor_visible_ = true;
  uint64_t generation_ = 0;
  std::vector<Glyph>* trace_ = nullptr;
  std::vector<Cell> cells_;
  mutable std::vector<char> row_;
};

}  // namespace kelimora
