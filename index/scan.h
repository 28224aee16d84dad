// The byte-by-byte scan of the input text that both editions' reading
// loops share: line ends (CR LF, LF, a lone CR), the end of the text at
// the end of the data or at the first byte 26, blanks between tokens,
// dropped and folded bytes, the 255-byte token, the capacity of the list
// and one progress cell per line. What a token becomes is the edition's.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"
#include "index/codec.h"
#include "index/progress.h"
#include "index/run_state.h"
#include "index/short_string.h"
#include "index/text_reader.h"

namespace kelimora {

// What one input byte is to the scan, decided once per byte value, so the
// scan costs a table look-up or two per byte.
struct ByteClasses {
  enum Class : uint8_t { kDrop, kKeep, kBlank, kLineEnd };
  std::array<uint8_t, 256> cls{};
  std::array<uint8_t, 256> value{};   // the folded byte, for kKeep
  std::array<uint8_t, 256> growth{};  // what the byte adds to the sort key
};

// The three bytes that end a line or the text, in every edition; and the
// growth of each kept byte under the edition's codec table.
inline void Finish(ByteClasses& t, const CodecTable& codec) {
  t.cls[10] = t.cls[13] = t.cls[26] = ByteClasses::kLineEnd;
  for (int b = 0; b < 256; ++b)
    t.growth[b] = t.cls[b] == ByteClasses::kKeep && codec.RowOf(t.value[b]) >= 0 ? uint8_t(codec.width() - 1) : 0;
}

// A token as the scan hands it over: its kept bytes (at most 255), and how
// many bytes its table letters will add to its sort key.
struct Token {
  Str ARACI;
  int grown = 0;
  bool empty() const { return ARACI.empty(); }
};

// A Sink has:
//   void LineStart();          a line begins
//   void Word(Token& t);       a blank ended the non-empty token t
//   void LineEnd(Token& t);    the line ended; t holds its last token
//                              (maybe empty)
template <class Sink>
void ScanText(Console& con, RunState& run, TextReader& in, long long size,
              const ByteClasses& table, Sink& sink) {
  constexpr unsigned char kLF = 10, kCR = 13, kEndOfText = 26;
  long long MEVCUT = 0;  // bytes read as line content, plus one per line end
  Token t;
  for (;;) {
    // The text is at its end at the end of the data or at a byte 26.
    if (!in.Refill() || *in.cur == kEndOfText) break;
    if (run.N == run.B.slots()) break;
    sink.LineStart();
    t.ARACI.clear();
    t.grown = 0;
    const unsigned char* p = in.cur;
    const unsigned char* counted = p;  // content before this is in MEVCUT
    for (;;) {
      if (p == in.end) {
        MEVCUT += p - counted;
        in.cur = p;
        if (!in.Refill()) break;
        p = counted = in.cur;
      }
      const uint8_t Q = *p;
      const uint8_t cls = table.cls[Q];
      if (cls == ByteClasses::kKeep) {
        ++p;
        if (t.ARACI.len < Str::kCapacity) {  // a full token loses the byte
          t.ARACI.s[t.ARACI.len++] = char(table.value[Q]);
          t.grown += table.growth[Q];
        }
        continue;
      }
      if (cls == ByteClasses::kLineEnd) break;
      ++p;
      if (cls == ByteClasses::kBlank && !t.empty()) {
        sink.Word(t);
        t.ARACI.clear();
        t.grown = 0;
      }
    }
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
    sink.LineEnd(t);
    run.M = ProgressOffset(MEVCUT, size);
    DrawProgressCell(con, run.M);
  }
}

// Writes the sort key of a token (AYAR1 with the given table) into out,
// at most limit bytes of it; returns how many. Trailing dots must already
// be gone from the token.
inline int EncodeToken(const Token& t, char* out, int limit, const CodecTable& codec) {
  if (t.ARACI.len + t.grown <= Str::kCapacity) return EncodePrefix(t.ARACI.view(), out, limit, codec);
  // Past 255 bytes the key is cut, and the order of the table rows decides
  // which substitutes survive the cut.
  Str key = t.ARACI;
  AYAR1(key, codec);
  int n = key.len < limit ? key.len : limit;
  std::memcpy(out, key.s, size_t(n));
  return n;
}

}  // namespace kelimora
