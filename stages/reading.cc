#include "stages/reading.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/codec.h"
#include "text/current_classes.h"

namespace kelimora {
namespace {

// kKeep: the letters are kept; keys come from the run's LetterOrder and a
// reference is its token as it stands.
template <bool kKeep>
struct ReferencedWords : ListSink {
  Str C;  // the line's reference key; empty until the line has one

  void LineStart() { C.clear(); }

  void Word(Token& t) {
    t.DropTrailingDots();
    if (C.empty()) {
      if constexpr (kKeep) {
        C.assign(t.view());
      } else {
        C.len = uint8_t(EncodeToken(t, C.s, Str::kCapacity, kCurrentTable));
      }
    } else {
      Store(t);
    }
  }

  void LineEnd(Token& t) {
    if (C.empty() || t.empty()) return;  // a token before any reference
    t.DropTrailingDots();
    Store(t);
  }

  // With the letters kept, the order key of a long word is shortened to
  // leave room for the word, a blank and a reference of this many bytes:
  // the same for every record of the word, so they sort together.
  static constexpr int kReferenceRoom = 1 + 8;

  // Slot N+1 := the first 120 bytes of word key, blank, reference key,
  // built in place in the list.
  void Store(const Token& t) {
    if (t.empty()) return;
    if (run.N >= run.B.slots()) {
      run.cut = true;
      return;
    }
    RecordSpace record = run.B.Begin(run.N + 1);
    int n = kKeep ? run.order->Key(t.view(), record.data(), int(record.size()), kReferenceRoom)
                  : EncodeToken(t, record.data(), int(record.size()), kCurrentTable);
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

void ReadReferencedWords(Console& con, RunState& run, TextReader& in, long long size) {
  if (run.keep_letters) {
    ReferencedWords<true> sink{{con, run, size}, {}};
    ReadIntoList(run, in, KeptByteClasses(), sink);
  } else {
    ReferencedWords<false> sink{{con, run, size}, {}};
    ReadIntoList(run, in, CurrentByteClasses(), sink);
  }
}

}  // namespace kelimora
