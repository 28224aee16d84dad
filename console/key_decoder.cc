#include "console/key_decoder.h"

#include "base/cp1254.h"
#include "base/utf8.h"

namespace kelimora {
namespace {

constexpr uint8_t kEsc = 0x1B;

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The key of a final byte shared by the CSI and SS3 forms (ESC [ A and
// ESC O A are both Up); 0 when the byte names no key of ours.
uint8_t LetterKey(uint8_t final) {
  switch (final) {
    case 'A': return key::kUp;
    case 'B': return key::kDown;
    case 'C': return key::kRight;
    case 'D': return key::kLeft;
    case 'H': return key::kHome;
    case 'F': return key::kEnd;
    case 'P': return key::kF1;
    case 'Q': return key::kF1 + 1;
    case 'R': return key::kF1 + 2;
    case 'S': return key::kF1 + 3;
    default: return 0;
  }
}

// The key of ESC [ n ~ (VT220 style); 0 for numbers of other keys.
uint8_t TildeKey(int n) {
  switch (n) {
    case 1: case 7: return key::kHome;
    case 2: return key::kIns;
    case 3: return key::kDel;
    case 4: case 8: return key::kEnd;
    case 5: return key::kPgUp;
    case 6: return key::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return uint8_t(key::kF1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return uint8_t(key::kF1 + 5 + n - 17);
    case 23: return key::kF11;
    case 24: return key::kF12;
    default: return 0;
  }
}

// The first number of a parameter string such as "15;5"; -1 when it does
// not begin with a digit.
int FirstNumber(std::string_view params) {
  int n = -1;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    n = (n < 0 ? 0 : n * 10) + (c - '0');
    if (n > 9999) break;
  }
  return n;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::string& keys) {
  for (char c : bytes) Step(uint8_t(c), keys);
}

void KeyDecoder::Step(uint8_t b, std::string& keys) {
  switch (state_) {
    case State::kGround:
      Ground(b, keys);
      return;

    case State::kEscape:
      if (b == '[') {
        state_ = State::kCsi;
      } else if (b == 'O') {
        state_ = State::kSs3;
      } else {
        // ESC and then a key of its own (Alt held, or ESC typed before it).
        keys += char(kEsc);
        state_ = State::kGround;
        Ground(b, keys);
      }
      return;

    case State::kCsi:
      if (b == '[' && seq_.empty()) {  // ESC [ [ A..E: the Linux console's F1..F5
        state_ = State::kLinuxF;
      } else if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates
        seq_ += char(b);
        if (seq_.size() > kMaxSequence) seq_.resize(kMaxSequence);
      } else if (b >= 0x40 && b <= 0x7E) {
        EndCsi(b, keys);
      } else {  // not part of a sequence: give the sequence up
        seq_.clear();
        state_ = State::kGround;
        Ground(b, keys);
      }
      return;

    case State::kSs3:
      if (b >= 0x20 && b <= 0x3F) {  // some terminals put modifiers here
        seq_ += char(b);
        if (seq_.size() > kMaxSequence) seq_.resize(kMaxSequence);
      } else if (b >= 0x40 && b <= 0x7E) {
        EndSs3(b, keys);
      } else {
        seq_.clear();
        state_ = State::kGround;
        Ground(b, keys);
      }
      return;

    case State::kLinuxF:
      if (b >= 'A' && b <= 'E') Extended(uint8_t(key::kF1 + (b - 'A')), keys);
      state_ = State::kGround;
      return;

    case State::kUtf8:
      if (!IsContinuation(b)) {
        // The character broke off: its bytes stand for themselves.
        keys += seq_;
        seq_.clear();
        state_ = State::kGround;
        Ground(b, keys);
        return;
      }
      seq_ += char(b);
      if (--utf8_needed_ == 0) EndUtf8(keys);
      return;
  }
}

void KeyDecoder::Ground(uint8_t b, std::string& keys) {
  bool cr = false;
  if (b == kEsc) {
    state_ = State::kEscape;
  } else if (b == 13) {
    keys += char(13);
    cr = true;
  } else if (b == 10) {
    if (!after_cr_) keys += char(13);
  } else if (b == 127 || b == 8) {
    keys += char(8);
  } else if (b < 0x80) {
    keys += char(b);
  } else if (b >= 0xC2 && b <= 0xF4) {
    seq_.assign(1, char(b));
    utf8_needed_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    state_ = State::kUtf8;
  } else {  // cannot begin a UTF-8 character: a Windows-1254 byte
    keys += char(b);
  }
  after_cr_ = cr;
}

void KeyDecoder::EndCsi(uint8_t final, std::string& keys) {
  uint8_t code = final == '~' ? TildeKey(FirstNumber(seq_)) : LetterKey(final);
  // Sequences with a private marker ('<', '=', '>', '?') are reports and
  // mouse events, never keys.
  if (!seq_.empty() && seq_[0] >= '<' && seq_[0] <= '?') code = 0;
  if (code != 0) Extended(code, keys);
  seq_.clear();
  state_ = State::kGround;
}

void KeyDecoder::EndSs3(uint8_t final, std::string& keys) {
  if (final == 'M') {  // Enter on the keypad in application mode
    keys += char(13);
  } else if (uint8_t code = LetterKey(final); code != 0) {
    Extended(code, keys);
  }
  seq_.clear();
  state_ = State::kGround;
}

void KeyDecoder::EndUtf8(std::string& keys) {
  char32_t c = 0;
  if (utf8::Decode(reinterpret_cast<const unsigned char*>(seq_.data()), seq_.size(), c) != int(seq_.size())) {
    keys += seq_;  // overlong form or surrogate: raw bytes
  } else if (int byte = cp1254::FromUnicode(c); byte >= 0) {
    keys += char(byte);
  }  // a character the code page lacks is dropped
  seq_.clear();
  state_ = State::kGround;
}

void KeyDecoder::Finish(std::string& keys) {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      keys += char(kEsc);
      break;
    case State::kCsi:
    case State::kSs3:
      if (seq_.empty()) {  // Alt-[ or Alt-O
        keys += char(kEsc);
        keys += state_ == State::kCsi ? '[' : 'O';
      }
      break;
    case State::kLinuxF:
      break;
    case State::kUtf8:
      keys += seq_;
      break;
  }
  seq_.clear();
  state_ = State::kGround;
}

}  // namespace kelimora
