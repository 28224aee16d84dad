/*
 * Sets up the byte classes and the sink used to read referenced words. On each line, the first
 * token becomes the line's reference key C, and every later token is stored as a record made of
 * the word key, a blank and C. The class table is built once and shared through
 * CurrentByteClasses.
 */
#include "index/reading.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "index/codec.h"

namespace kelimora {
namespace {

// The allowed set D.
constexpr std::string_view kAllowed =
    ".-+()/1234567890abcdDefghijklmnNopqrstuvwxyz"
    "\t \xE2\xEE\xFB\xE7\xE9"
    "\xF0\xFD\xF1\xF6\xFE\xFC";

ByteClasses MakeClasses() {
  ByteClasses t;
  for (int b = 0; b < 256; ++b) {
    uint8_t Q = uint8_t(b);
    if (Q == '\t' || Q == ' ') {
      t.cls[b] = ByteClasses::kBlank;
      continue;
    }
    // Folding happens before AYAR4 and the allowed test, so these three bytes are kept as their
    // plain letters.
    if (Q == 226) Q = 'a';  // â
    if (Q == 238) Q = 'i';  // î
    if (Q == 251) Q = 'u';  // û
    AYAR4(Q);
    // A byte is kept only when its folded value is in kAllowed; value is filled for every byte,
    // though only kKeep bytes use it.
    bool allowed = kAllowed.find(char(Q)) != std::string_view::npos;
    t.cls[b] = allowed ? ByteClasses::kKeep : ByteClasses::kDrop;
    t.value[b] = Q;
  }
  // Runs last, so its line-end classes override whatever the loop decided for those bytes.
  MarkLineEnds(t);
  return t;
}

struct ReferencedWords {
  RunState& run;
  Str C;  // the line's reference key; empty until the line has one

  void LineStart() { C.clear(); }

  void Token(Str& ARACI) {
    AYAR1(ARACI);
    if (C.empty()) {
      C = ARACI;
    } else {
      Store(ARACI);
    }
  }

  // A line whose only token is its last one gets no reference, and that token is dropped.
  void LineEnd(Str& ARACI) {
    if (C.empty() || ARACI.empty()) return;  // a token before any reference
    AYAR1(ARACI);
    Store(ARACI);
  }

  // Slot N+1 := the first 120 bytes of word key, blank, reference key.
  void Store(const Str& A) {
    // A full list drops the word without notice; records are numbered from slot 1.
    if (A.empty() || run.N >= run.B.slots()) return;
    Slot& slot = run.B[++run.N];
    int n = std::min<int>(A.len, Slot::kCapacity);
    std::memcpy(slot.s, A.s, n);
    // Suppose kCapacity is 120, the word is 118 bytes and the reference is 5. Then n becomes 119
    // after the blank, and c is min(5, 1) = 1, so the reference is cut to one byte. A word that
    // fills the slot gets no blank at all.
    if (n < Slot::kCapacity) {
      slot.s[n++] = ' ';
      int c = std::min<int>(C.len, Slot::kCapacity - n);
      std::memcpy(slot.s + n, C.s, c);
      n += c;
    }
    slot.len = uint8_t(n);
  }
};

}  // namespace

// Built on the first call, by a function-local static.
const ByteClasses& CurrentByteClasses() {
  static const ByteClasses table = MakeClasses();
  return table;
}

void ReadReferencedWords(Console& con, RunState& run, TextReader& in, long long size) {
  ReferencedWords sink{run, {}};
  ScanText(con, run, in, size, CurrentByteClasses(), sink);
}

}  // namespace kelimora
