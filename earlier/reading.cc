#include "earlier/reading.h"

#include <array>
#include <string_view>

#include "earlier/codec_table.h"
#include "base/codec.h"
#include "text/current_classes.h"

namespace kelimora {
namespace {

// The folding lists G and R and the allowed set D of this edition. D is
// tested before folding, so it holds the capitals the folding turns into
// small letters.
constexpr std::string_view G = "I\xC2\xC7\xD0\xDD\xCE\xD1\xD6\xDE\xDB\xDC\xC9\xE2\xEE\xFB";
constexpr std::string_view R = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLettersAndSigns =
    "+-1234567890abcdefghijklmnopqrstuvwxyz\t \xE7\xE9\xF0\xFD\xF1\xF6\xFE\xFC";

// The folding list G: Turkish small letters, D and N among them, and â î
// û as a i u.
constexpr std::array<uint8_t, 256> kFoldG = TurkishFold(false, true);

ByteClasses MakeClasses() {
  ByteClasses t;
  for (int b = 0; b < 256; ++b) {
    char c = char(b);
    bool allowed = kLettersAndSigns.find(c) != std::string_view::npos ||
                   G.find(c) != std::string_view::npos ||
                   R.find(c) != std::string_view::npos;
    if (!allowed) {
      t.cls[b] = ByteClasses::kDrop;
      continue;
    }
    if (b == '\t' || b == ' ') {
      t.cls[b] = ByteClasses::kBlank;
      continue;
    }
    const uint8_t Q = kFoldG[uint8_t(b)];
    t.cls[b] = ByteClasses::kKeep;
    t.value[b] = Q;
  }
  Finish(t, kEarlierTable);
  return t;
}

// The classes of a text read with its letters kept: the ASCII this
// edition keeps (small letters, digits, + and -) and every byte above 127,
// which the keeper lets through only for a letter or mark.
ByteClasses MakeKeptClasses() { return KeptClasses("+-1234567890abcdefghijklmnopqrstuvwxyz"); }

// kKeep: the letters are kept; keys come from the run's LetterOrder.
template <bool kKeep>
struct Words : ListSink {
  void LineStart() {}
  void Word(Token& t) { Store(t); }
  void LineEnd(Token& t) {
    if (!t.empty()) Store(t);
  }
  // Slot N+1 := the first 120 bytes of the word's key. No allowed byte is
  // a full stop, so the key is never empty.
  void Store(const Token& t) {
    if (run.N >= run.B.slots()) {
      run.cut = true;
      return;
    }
    RecordSpace record = run.B.Begin(run.N + 1);
    run.B.Commit(run.N + 1, kKeep ? run.order->Key(t.view(), record.data(), int(record.size()), 0, true)
                                  : EncodeToken(t, record.data(), int(record.size()), kEarlierTable));
    ++run.N;
  }
};

}  // namespace

const ByteClasses& EarlierByteClasses() {
  static const ByteClasses table = MakeClasses();
  return table;
}

void ReadWords(Console& con, RunState& run, TextReader& in, long long size) {
  if (run.keep_letters) {
    static const ByteClasses kept = MakeKeptClasses();
    Words<true> sink{{con, run, size}};
    ReadIntoList(run, in, kept, sink);
  } else {
    Words<false> sink{{con, run, size}};
    ReadIntoList(run, in, EarlierByteClasses(), sink);
  }
}

}  // namespace kelimora
