#include "stages/reading.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/codec.h"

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
    if (Q == 226) Q = 'a';  // â
    if (Q == 238) Q = 'i';  // î
    if (Q == 251) Q = 'u';  // û
    AYAR4(Q);
    bool allowed = kAllowed.find(char(Q)) != std::string_view::npos;
    t.cls[b] = allowed ? ByteClasses::kKeep : ByteClasses::kDrop;
    t.value[b] = Q;
  }
  Finish(t, kCurrentTable);
  return t;
}

struct ReferencedWords {
  RunState& run;
  Str C;  // the line's reference key; empty until the line has one

  void LineStart() { C.clear(); }

  void Word(Token& t) {
    t.DropTrailingDots();
    if (C.empty()) {
      C.len = uint8_t(EncodeToken(t, C.s, Str::kCapacity, kCurrentTable));
    } else {
      Store(t);
    }
  }

  void LineEnd(Token& t) {
    if (C.empty() || t.empty()) return;  // a token before any reference
    t.DropTrailingDots();
    Store(t);
  }

  // Slot N+1 := the first 120 bytes of word key, blank, reference key,
  // built in place in the list.
  void Store(const Token& t) {
    if (t.empty()) return;
    if (run.N >= run.B.slots()) {
      run.cut = true;
      return;
    }
    RecordSpace record = run.B.Begin(run.N + 1);
    int n = EncodeToken(t, record.data(), int(record.size()), kCurrentTable);
    if (n < int(record.size())) {
      record[n++] = ' ';
      int c = std::min<int>(C.len, int(record.size()) - n);
      if (c > 0) std::memcpy(record.data() + n, C.s, size_t(c));
      n += c;
    }
    run.B.Commit(++run.N, n);
  }
};

}  // namespace

const ByteClasses& CurrentByteClasses() {
  static const ByteClasses table = MakeClasses();
  return table;
}

void ReadReferencedWords(Console& con, RunState& run, TextReader& in, long long size) {
  ReferencedWords sink{run, {}};
  ScanText(con, run, in, size, CurrentByteClasses(), sink);
}

}  // namespace kelimora
