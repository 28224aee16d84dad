#include "suggest/kept_positions.h"

#include "text/current_classes.h"

namespace kelimora {
namespace {

bool Continuation(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) { return b >= lo && b <= hi; }

// The length of the well-formed UTF-8 sequence at p, or 0 for a stray
// byte.
int SequenceLength(const unsigned char* p, const unsigned char* e) {
  const unsigned char b = p[0];
  const long left = e - p;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return left >= 2 && Continuation(p[1]) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return left >= 3 && Continuation(p[1], lo, hi) && Continuation(p[2]) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && Continuation(p[1], lo, hi) && Continuation(p[2]) && Continuation(p[3]) ? 4 : 0;
  }
  return 0;
}

// A combining mark of the block most marks of Latin letters come from
// (U+0300 to U+036F): it belongs to the character before it.
bool CombiningMark(const unsigned char* p, int len) {
  return len == 2 && (p[0] == 0xCC || (p[0] == 0xCD && p[1] <= 0xAF));
}

}  // namespace

KeptPositions::KeptPositions(bool utf8) : classes_(CurrentByteClasses()), utf8_(utf8) {
  if (utf8_) decoder_ = std::make_unique<Utf8Decoder>();
}

KeptPositions::~KeptPositions() = default;

int KeptPositions::KeptOf(const unsigned char* c, int len) {
  uint32_t packed = uint32_t(len);
  for (int i = 0; i < len; ++i) packed = packed << 8 | c[i];
  if (len == 4) packed = packed ^ 0x80000000u;  // never equal to a shorter one's
  if (auto it = known_.find(packed); it != known_.end()) return it->second;
  // The character after a blank and followed by one: alone, as a word of
  // its own would be.
  unsigned char in[6] = {' '};
  for (int i = 0; i < len; ++i) in[1 + i] = c[i];
  in[1 + len] = ' ';
  unsigned char out[6 + Utf8Decoder::kOutputSlack];
  const size_t m = decoder_->Decode(in, size_t(len + 2), out);
  int kept = 0;
  for (size_t i = 0; i < m; ++i) kept += classes_.cls[out[i]] == ByteClasses::kKeep;
  known_.emplace(packed, int8_t(kept));
  return kept;
}

bool KeptPositions::Map(const unsigned char* raw, size_t n, int kept, uint32_t* start, uint32_t* end) {
  int k = 0;
  if (!utf8_) {
    for (size_t i = 0; i < n; ++i) {
      if (classes_.cls[raw[i]] != ByteClasses::kKeep) continue;
      if (k == kept) return false;
      start[k] = uint32_t(i);
      end[k++] = uint32_t(i + 1);
    }
    return k == kept;
  }
  const unsigned char* e = raw + n;
  for (const unsigned char* p = raw; p < e;) {
    int len = SequenceLength(p, e);
    const bool stray = len == 0;
    if (stray) len = 1;
    const int folds = KeptOf(p, len);
    if (folds > 0) {
      if (k + folds > kept) return false;
      for (int i = 0; i < folds; ++i, ++k) start[k] = end[k] = uint32_t(p - raw);
    }
    p += len;
    if (k > 0 && (folds > 0 || (!stray && CombiningMark(p - len, len)))) end[k - 1] = uint32_t(p - raw);
  }
  return k == kept;
}

}  // namespace kelimora
