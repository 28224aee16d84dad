#include "console/ansi.h"

#include <algorithm>
#include <charconv>

#include "base/cp1254.h"

namespace kelimora::ansi {
namespace {

// ANSI colour numbers (the digit after 3, 4, 9 or 10) of PC colours 0-7:
// black, blue, green, cyan, red, magenta, brown, light grey.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void Number(int n, std::string& out) {
  char buf[12];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), n);
  out.append(buf, end);
}

// Gaps of at most this many unchanged cells on a row are sent again
// rather than jumped over: a jump costs at least four bytes.
constexpr int kMaxRewrittenGap = 3;

}  // namespace

int ForegroundCode(int pc_colour) {
  pc_colour &= 15;
  return (pc_colour < 8 ? 30 : 90) + kAnsiOfPc[pc_colour & 7];
}

int BackgroundCode(int pc_colour) { return 40 + kAnsiOfPc[pc_colour & 7]; }

Painter::Painter(int width, int height)
    : width_(width), height_(height), shown_(size_t(width) * height) {}

void Painter::Update(const Screen& screen, std::string& out) {
  if (invalid_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), Cell{});
    sgr_ = -1;
    cx_ = cy_ = 1;
    cursor_known_ = true;
    invalid_ = false;
  }
  const int visible = screen.cursor_visible() ? 1 : 0;
  if (visible == 0 && cursor_visible_ != 0) {
    out += "\x1b[?25l";  // hide first, so the cursor does not run along the drawing
    cursor_visible_ = 0;
  }

  size_t i = 0;
  for (int y = 1; y <= height_; ++y) {
    for (int x = 1; x <= width_; ++x, ++i) {
      const Cell& cell = screen.at(x, y);
      if (cell == shown_[i]) continue;
      MoveTo(x, y, out);
      SetAttr(cell.attr, out);
      Glyph(cell.ch, out);
      shown_[i] = cell;
      if (x < width_) {
        cx_ = x + 1;
      } else {
        cursor_known_ = false;  // terminals differ at the right margin
      }
    }
  }

  if (visible == 1) {
    MoveTo(screen.x(), screen.y(), out);
    if (cursor_visible_ != 1) out += "\x1b[?25h";
    cursor_visible_ = 1;
  }
}

void Painter::MoveTo(int x, int y, std::string& out) {
  if (cursor_known_ && cy_ == y) {
    if (cx_ == x) return;
    int gap = x - cx_;
    if (gap > 0 && gap <= kMaxRewrittenGap) {
      // Send the unchanged cells again when they are plain and in the
      // colours already set: cheaper than a jump.
      size_t first = size_t(y - 1) * width_ + (cx_ - 1);
      bool plain = true;
      for (int k = 0; k < gap && plain; ++k) {
        const Cell& c = shown_[first + k];
        plain = c.attr == sgr_ && c.ch >= 0x20 && c.ch < 0x7F;
      }
      if (plain) {
        for (int k = 0; k < gap; ++k) out += char(shown_[first + k].ch);
        cx_ = x;
        return;
      }
    }
    if (gap > 0) {  // forward on the same row
      out += "\x1b[";
      if (gap > 1) Number(gap, out);
      out += 'C';
      cx_ = x;
      return;
    }
  }
  out += "\x1b[";
  if (x != 1 || y != 1) {
    Number(y, out);
    if (x != 1) {
      out += ';';
      Number(x, out);
    }
  }
  out += 'H';
  cx_ = x;
  cy_ = y;
  cursor_known_ = true;
}

void Painter::SetAttr(uint8_t attr, std::string& out) {
  if (sgr_ == attr) return;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  const bool blink = attr & 0x80;
  out += "\x1b[";
  if (sgr_ < 0) {
    out += "0;";
    Number(ForegroundCode(fg), out);
    out += ';';
    Number(BackgroundCode(bg), out);
    if (blink) out += ";5";
  } else {
    bool first = true;
    auto part = [&](int code) {
      if (!first) out += ';';
      Number(code, out);
      first = false;
    };
    if (fg != (sgr_ & 0x0F)) part(ForegroundCode(fg));
    if (bg != ((sgr_ >> 4) & 7)) part(BackgroundCode(bg));
    if (blink != bool(sgr_ & 0x80)) part(blink ? 5 : 25);
  }
  out += 'm';
  sgr_ = attr;
}

void Painter::Glyph(uint8_t byte, std::string& out) const {
  if (byte < 0x20 || byte == 0x7F) {
    out += ' ';  // control bytes that fill a cell show as blanks
  } else if (byte == 0xAD) {
    out += '-';  // the soft hyphen takes no column on many terminals
  } else if (cp1254::ToUnicode(byte) == 0xFFFD) {
    out += '?';  // the code page leaves this byte unassigned
  } else {
    cp1254::AppendUtf8(out, byte);
  }
}

std::string PlainPicture(const Screen& screen) {
  std::string out;
  for (int y = 1; y <= screen.height(); ++y) {
    std::string_view row = screen.Row(y);
    size_t from = 0, to = row.size();
    auto blank = [](char c) { return uint8_t(c) <= ' '; };
    while (from < to && blank(row[from])) ++from;
    while (to > from && blank(row[to - 1])) --to;
    if (from == to) continue;
    for (size_t i = from; i < to; ++i) {
      const uint8_t b = uint8_t(row[i]);
      cp1254::AppendUtf8(out, b < ' ' || b == 127 ? uint8_t(' ') : b);
    }
    out += '\n';
  }
  return out;
}

}  // namespace kelimora::ansi
