// The byte-by-byte scan of the input text that both editions' reading
// loops and the HTML text view share: line ends (CR LF, LF, a lone CR),
// the end of the text at the end of the data or at the first byte 26,
// blanks between tokens, dropped and folded bytes, the 255-byte token.
// What a token becomes, when the list is full and how progress is shown
// are the sink's.
#pragma once

#include <array>
#include <cstdint>

#include "base/codec.h"
#include "base/short_string.h"
#include "text/text_reader.h"

namespace kelimora {

// What one input byte is to the scan, decided once per byte value, so the
// scan costs a table look-up or two per byte.
struct ByteClasses {
  enum Class : uint8_t { kDrop, kKeep, kBlank, kLineEnd };
  std::array<uint8_t, 256> cls{};
  std::array<uint8_t, 256> value{};   // the folded byte, for kKeep
  std::array<uint8_t, 256> growth{};  // what the byte adds to the sort key
  // The three above packed, for one look-up per byte: value in bits 0-7,
  // class in bits 8-15, growth in bits 16-23.
  std::array<uint32_t, 256> info{};
};

// The three bytes that end a line or the text, in every edition; and the
// growth of each kept byte under the edition's codec table.
inline void Finish(ByteClasses& t, const CodecTable& codec) {
  t.cls[10] = t.cls[13] = t.cls[26] = ByteClasses::kLineEnd;
  for (int b = 0; b < 256; ++b) {
    if (t.cls[b] == ByteClasses::kKeep && codec.RowOf(t.value[b]) >= 0) t.growth[b] = uint8_t(codec.width() - 1);
    t.info[b] = uint32_t(t.value[b]) | uint32_t(t.cls[b]) << 8 | uint32_t(t.growth[b]) << 16;
  }
}

// A token as the scan hands it over (ARACI): its kept bytes, at most 255,
// and how many bytes its table letters will add to its sort key.
struct Token {
  static constexpr int kCapacity = 255;
  int len = 0;
  int grown = 0;  // may overcount for a full token; then the exact path runs
  char s[kCapacity + 1];  // bytes arriving when full land in the spare one

  std::string_view view() const { return {s, size_t(len)}; }
  bool empty() const { return len == 0; }
  void clear() { len = grown = 0; }
  void DropTrailingDots() {
    while (len > 0 && s[len - 1] == '.') --len;
  }
};

// A Sink has:
//   bool Full();               no room is left for a word: the scan stops
//                              before the next line
//   void LineStart();          a line begins
//   void Word(Token& t);       a blank ended the non-empty token t
//   void LineEnd(Token& t);    the line ended; t holds its last token
//                              (maybe empty)
//   void LineDone(long long done);
//                              after each line: how far the scan is, in
//                              bytes of the file
struct ScanEnd {
  long long lines = 0;  // lines read
  bool full = false;    // stopped with text left, the sink being full
};

template <class Sink>
ScanEnd ScanText(TextReader& in, const ByteClasses& table, Sink& sink) {
  constexpr unsigned char kLF = 10, kCR = 13, kEndOfText = 26;
  long long MEVCUT = 0;  // bytes read as line content, plus one per line end
  ScanEnd end;
  Token t;
  const uint32_t* info = table.info.data();
  for (;;) {
    // The text is at its end at the end of the data or at a byte 26.
    if (!in.Refill() || *in.cur == kEndOfText) break;
    if (sink.Full()) {  // text is left
      end.full = true;
      break;
    }
    sink.LineStart();
    // The token's length and growth live in registers while bytes arrive;
    // t gets them when a sink looks at it.
    int len = 0, grown = 0;
    const unsigned char* p = in.cur;
    const unsigned char* counted = p;  // content before this is in MEVCUT
    for (;;) {
      if (p == in.end) {
        MEVCUT += p - counted;
        counted = p;
        in.cur = p;
        if (!in.Refill()) break;
        p = counted = in.cur;
      }
      const uint32_t Q = info[*p];
      const uint32_t cls = (Q >> 8) & 0xFF;
      if (cls == ByteClasses::kKeep) {
        ++p;
        // Appends the byte; a full token loses it (without a branch).
        t.s[len] = char(Q);
        len += len < Token::kCapacity;
        grown += int(Q >> 16);
        continue;
      }
      if (cls == ByteClasses::kLineEnd) break;
      ++p;
      if (cls == ByteClasses::kBlank && len != 0) {
        t.len = len;
        t.grown = grown;
        sink.Word(t);
        len = grown = 0;
      }
    }
    t.len = len;
    t.grown = grown;
    MEVCUT += p - counted;
    in.cur = p;
    // Skip the line end: LF, or CR and an LF right after it; nothing at a
    // byte 26 or at the end of the data.
    if (in.Refill()) {
      if (*in.cur == kLF) {
        ++in.cur;
      } else if (*in.cur == kCR) {
        ++in.cur;
        if (in.Refill() && *in.cur == kLF) ++in.cur;
      }
    }
    ++MEVCUT;
    ++end.lines;
    sink.LineEnd(t);
    // Progress in the file's bytes: MEVCUT, or where a decoding reader
    // stands in the file.
    sink.LineDone(in.decoding() ? in.FilePosition(in.cur) : MEVCUT);
  }
  return end;
}

// Writes the sort key of a token (AYAR1 with the given table) into out,
// at most limit bytes of it; returns how many. Trailing dots must already
// be gone from the token.
// A key past 255 bytes is cut there; as cutting commutes with
// substituting, that is the whole key's first bytes (EncodePrefix).
inline int EncodeToken(const Token& t, char* out, int limit, const CodecTable& codec) {
  return EncodePrefix(t.view(), out, limit < Str::kCapacity ? limit : Str::kCapacity, codec, t.grown == 0);
}

}  // namespace kelimora
