/*
 * Holds the Screen operations that touch more than one cell or move the cursor by a control byte;
 * each one that changes cells bumps generation.
 */
#include "console/screen.h"

#include <algorithm>

namespace kelimora {

Screen::Screen(int width, int height, uint8_t attr)
    : width_(width), height_(height), attr_(attr),
      cells_(size_t(width) * height, Cell{' ', attr}) {}

// The view points into row_, which is reused, so it stays valid only until the next Row call.
std::string_view Screen::Row(int y) const {
  row_.resize(width_);
  for (int x = 1; x <= width_; ++x) row_[x - 1] = char(at(x, y).ch);
  return {row_.data(), row_.size()};
}

void Screen::ClrScr() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr_});
  x_ = y_ = 1;
  ++generation_;
}

void Screen::Control(uint8_t byte) {
  switch (byte) {
    case 7:  // bell: nothing to draw
      break;
    case 8:
      if (x_ > 1) --x_;
      break;
    case 10:
      LineFeed();
      break;
    case 13:
      x_ = 1;
      break;
  }
}

void Screen::LineFeed() {
  if (y_ < height_) {
    ++y_;
  } else {
    ScrollUp();
  }
}

void Screen::ScrollUp() {
  std::copy(cells_.begin() + width_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - width_, cells_.end(), Cell{' ', attr_});
  ++generation_;
}

// Rows below the cursor's move up one and the bottom row is blanked with the current attribute;
// the cursor stays put.
void Screen::DelLine() {
  auto row = cells_.begin() + Index(1, y_);
  std::copy(row + width_, cells_.end(), row);
  std::fill(cells_.end() - width_, cells_.end(), Cell{' ', attr_});
  ++generation_;
}

}  // namespace kelimora
