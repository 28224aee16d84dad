#include "earlier/reading.h"

#include <string_view>

#include "earlier/codec_table.h"
#include "base/codec.h"

namespace kelimora {
namespace {

// The folding lists G and R and the allowed set D of this edition. D is
// tested before folding, so it holds the capitals the folding turns into
// small letters.
constexpr std::string_view G = "I\xC2\xC7\xD0\xDD\xCE\xD1\xD6\xDE\xDB\xDC\xC9\xE2\xEE\xFB";
constexpr std::string_view R = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLettersAndSigns =
    "+-1234567890abcdefghijklmnopqrstuvwxyz\t \xE7\xE9\xF0\xFD\xF1\xF6\xFE\xFC";

uint8_t FoldG(uint8_t c) {
  switch (c) {
    case 226: case 194: return 'a';              // â Â
    case 238: case 206: case 221: return 'i';    // î Î İ
    case 251: case 219: return 'u';              // û Û
    case 199: return 231;                        // Ç
    case 201: return 233;                        // É
    case 208: return 240;                        // Ğ
    case 'I': return 253;                        // ı
    case 209: return 241;                        // Ñ
    case 214: return 246;                        // Ö
    case 222: return 254;                        // Ş
    case 220: return 252;                        // Ü
  }
  return c;
}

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
    uint8_t Q = FoldG(uint8_t(b));
    if (R.find(char(Q)) != std::string_view::npos) Q = uint8_t(Q + 32);
    t.cls[b] = ByteClasses::kKeep;
    t.value[b] = Q;
  }
  Finish(t, kEarlierTable);
  return t;
}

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
    run.B.Commit(run.N + 1, EncodeToken(t, record.data(), int(record.size()), kEarlierTable));
    ++run.N;
  }
};

}  // namespace

const ByteClasses& EarlierByteClasses() {
  static const ByteClasses table = MakeClasses();
  return table;
}

void ReadWords(Console& con, RunState& run, TextReader& in, long long size) {
  Words sink{{con, run, size}};
  ReadIntoList(run, in, EarlierByteClasses(), sink);
}

}  // namespace kelimora
