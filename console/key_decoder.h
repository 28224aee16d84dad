// Turns the bytes a terminal (or a pipe standing in for one) sends into the
// keys the programs read: Windows-1254 bytes, and byte 0 followed by a PC
// key code for keys without a character.
//
//   UTF-8 character       its Windows-1254 byte; dropped when the code
//                         page has none; a malformed byte is taken as a
//                         Windows-1254 byte of its own
//   CR, LF, CR LF         13 (Enter)
//   127, 8                8 (Backspace)
//   ESC [ ... / ESC O ... arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12
//                         as 0 and the PC key code, modifiers ignored;
//                         sequences of other keys are dropped
//   ESC alone             27, once nothing has followed it for a moment
//
// The decoder is fed bytes as they arrive, so a sequence may be split over
// several reads. When the bytes seen so far end inside a sequence,
// pending() is true; the caller waits a little for the rest and calls
// Finish() when nothing comes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelimora {

// PC key codes of the keys without a character (the byte after 0).
namespace key {
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
}  // namespace key

class KeyDecoder {
 public:
  // Decodes bytes and appends the finished keys to `keys`.
  void Feed(std::string_view bytes, std::string& keys);
  // The bytes seen so far end in an unfinished sequence that more bytes
  // may complete (an escape sequence, a lone ESC, part of a UTF-8
  // character).
  bool pending() const { return state_ != State::kGround; }
  // Stops waiting for the rest of an unfinished sequence: a lone ESC
  // becomes 27, ESC with only '[' or 'O' after it becomes 27 and that
  // byte (Alt and the key), a part of a UTF-8 character becomes its raw
  // bytes, any longer part of an escape sequence is dropped.
  void Finish(std::string& keys);

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxF, kUtf8 };
  static constexpr size_t kMaxSequence = 16;

  void Ground(uint8_t b, std::string& keys);
  void Step(uint8_t b, std::string& keys);
  void EndCsi(uint8_t final, std::string& keys);
  void EndSs3(uint8_t final, std::string& keys);
  void EndUtf8(std::string& keys);
  void Extended(uint8_t code, std::string& keys) {
    keys += '\0';
    keys += char(code);
  }

  State state_ = State::kGround;
  bool after_cr_ = false;  // the last byte was CR: an LF right after it is the same Enter
  std::string seq_;        // parameter bytes of an escape sequence, or the bytes of a UTF-8 character
  int utf8_needed_ = 0;    // continuation bytes still to come
};

}  // namespace kelimora
