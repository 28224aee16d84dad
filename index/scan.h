// The byte-by-byte scan of the input text that both editions' reading
// loops share: line ends (CR LF, LF, a lone CR), the end of the text at
// the end of the data or at the first byte 26, blanks between tokens,
// dropped and folded bytes, the 255-byte token, the capacity of the list
// and one progress cell per line. What a token becomes is the edition's.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"
#include "index/progress.h"
#include "index/run_state.h"
#include "index/short_string.h"
#include "index/text_reader.h"

namespace kelimora {

// What one input byte is to the scan, decided once per byte value.
struct ByteClasses {
  enum Class : uint8_t { kDrop, kKeep, kBlank, kLineEnd };
  std::array<uint8_t, 256> cls{};
  std::array<uint8_t, 256> value{};  // the folded byte, for kKeep
};

// A Sink has:
//   void LineStart();            a line begins
//   void Token(Str& ARACI);      a blank ended the non-empty token ARACI
//   void LineEnd(Str& ARACI);    the line ended; ARACI holds its last token
//                                (maybe empty)
template <class Sink>
void ScanText(Console& con, RunState& run, TextReader& in, long long size,
              const ByteClasses& table, Sink& sink) {
  constexpr unsigned char kLF = 10, kCR = 13, kEndOfText = 26;
  long long MEVCUT = 0;
  Str ARACI;
  for (;;) {
    // The text is at its end at the end of the data or at a byte 26.
    if (!in.Refill() || *in.cur == kEndOfText) break;
    if (run.N == run.B.slots()) break;
    sink.LineStart();
    ARACI.clear();
    for (;;) {
      if (in.cur == in.end && !in.Refill()) break;
      uint8_t Q = *in.cur;
      uint8_t cls = table.cls[Q];
      if (cls == ByteClasses::kLineEnd) break;
      ++in.cur;
      ++MEVCUT;
      if (cls == ByteClasses::kKeep) {
        ARACI.push_back(char(table.value[Q]));
      } else if (cls == ByteClasses::kBlank && !ARACI.empty()) {
        sink.Token(ARACI);
        ARACI.clear();
      }
    }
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
    sink.LineEnd(ARACI);
    run.M = ProgressOffset(MEVCUT, size);
    DrawProgressCell(con, run.M);
  }
}

// The three bytes that end a line or the text, in every edition.
constexpr void MarkLineEnds(ByteClasses& t) {
  t.cls[10] = t.cls[13] = t.cls[26] = ByteClasses::kLineEnd;
}

}  // namespace kelimora
