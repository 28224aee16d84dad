#include "encodings/utf8_decoder.h"

#include <utf8proc.h>

#include <bit>
#include <cstring>

#include "base/cp1254.h"
#include "base/utf8.h"
#include "encodings/nfc.h"

namespace kelimora {
namespace {

using namespace utf8;

// What a character becomes, as worked out for its block: the byte in bits
// 0-7 and these flags.
enum : uint16_t {
  kHasByte = 1 << 8,   // it becomes the byte in bits 0-7
  kFolded = 1 << 9,    // ... which is the byte of its base letter
  kMark = 1 << 10,     // combining class other than 0: joins the segment before it
  kNotNfc = 1 << 11,   // not NFC on its own: it goes through composition
  kUnknown = 1 << 15,  // not worked out yet (in the table of two-byte characters)
};

using nfc::kRunCapacity;

int Nfc(const char32_t* in, int n, char32_t* out, int capacity) { return nfc::Compose(in, n, out, capacity); }

const utf8proc_option_t kNfc = utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE);

bool IsLetter(char32_t c) {
  utf8proc_category_t k = utf8proc_category(utf8proc_int32_t(c));
  return k >= UTF8PROC_CATEGORY_LU && k <= UTF8PROC_CATEGORY_LO;
}

constexpr char32_t kNone = 0xFFFFFFFF;

}  // namespace

struct Utf8Decoder::Block {
  uint16_t fate[256];
  uint64_t count[256];
};

// The NFC of a letter or sign and one mark, as last composed in its slot.
struct Utf8Decoder::Pair {
  char32_t a = 0xFFFFFFFF, b = 0;  // no code point: the slot is empty
  char32_t r[2];
  int n = 0;
};

namespace {
constexpr int kPairSlots = 256;
constexpr uint32_t kBlocks = 0x110000 >> 8;
}  // namespace

Utf8Decoder::Utf8Decoder() : blocks_(kBlocks), pairs_(new Pair[kPairSlots]) {
  for (uint16_t& fate : fate2_) fate = kUnknown;
}
Utf8Decoder::~Utf8Decoder() = default;

Utf8Decoder::Block* Utf8Decoder::MakeBlock(uint32_t index) {
  auto block = std::make_unique<Block>();
  std::memset(block->count, 0, sizeof block->count);
  for (uint32_t low = 0; low < 256; ++low) {
    const char32_t c = index << 8 | low;
    uint16_t fate = 0;
    if (c < 0xD800 || c > 0xDFFF) {  // surrogates never decode
      if (utf8proc_get_property(utf8proc_int32_t(c))->combining_class != 0) fate |= kMark;
      char32_t nfc[kRunCapacity];
      if (Nfc(&c, 1, nfc, kRunCapacity) != 1 || nfc[0] != c) {
        fate |= kNotNfc;
      } else if (int b = cp1254::FromUnicode(c); b >= 0) {
        fate |= kHasByte | uint16_t(b);
      } else if (int folded = IsLetter(c) ? FoldedByte(c) : -1; folded >= 0) {
        fate |= kHasByte | kFolded | uint16_t(folded);
      }
    }
    block->fate[low] = fate;
    if (c < 0x800) fate2_[c] = fate;
  }
  blocks_[index] = std::move(block);
  return blocks_[index].get();
}

// The base letter with as many of the marks of the canonical
// decomposition as still give a character of the code page: first all
// but one mark, then all but two, and so on down to the bare base; among
// equally many, the marks that come first are kept. -1 when even the base
// is not in the code page.
int Utf8Decoder::FoldedByte(char32_t c) const {
  utf8proc_int32_t d[kRunCapacity];
  utf8proc_ssize_t n = utf8proc_decompose_char(utf8proc_int32_t(c), d, kRunCapacity, kNfc, nullptr);
  if (n <= 1 || n > 16) return -1;
  const int marks = int(n) - 1;
  for (int keep = marks - 1; keep >= 0; --keep) {
    // Mark j is bit marks-1-j, so counting down keeps the first marks first.
    for (uint32_t set = (1u << marks) - 1;; --set) {
      if (std::popcount(set) == keep) {
        char32_t run[kRunCapacity];
        int len = 0;
        run[len++] = char32_t(d[0]);
        for (int j = 0; j < marks; ++j)
          if (set >> (marks - 1 - j) & 1) run[len++] = char32_t(d[1 + j]);
        char32_t nfc[kRunCapacity];
        if (Nfc(run, len, nfc, kRunCapacity) == 1)
          if (int b = cp1254::FromUnicode(nfc[0]); b >= 0) return b;
      }
      if (set == 0) break;
    }
  }
  return -1;
}

inline uint16_t Utf8Decoder::Fate(char32_t c) {
  Block* block = blocks_[c >> 8].get();
  if (block == nullptr) block = MakeBlock(c >> 8);
  return block->fate[c & 0xFF];
}

inline void Utf8Decoder::Emit(char32_t c, uint16_t fate, unsigned char*& o) {
  if (fate & kHasByte) {
    if (o < limit_) *o++ = uint8_t(fate);
  }
  if ((fate & (kHasByte | kFolded)) != kHasByte) ++blocks_[c >> 8]->count[c & 0xFF];
}

// A character of combining class 0 closes the segment before it. One the
// code page has (and which is NFC) is written at once; a mark after it
// takes it back to compose it. Every other character waits as the
// starter of a new segment.
unsigned char* Utf8Decoder::Take(char32_t c, unsigned char* o) {
  const uint16_t fate = Fate(c);
  if (fate & kMark) {
    if (!has_starter_ && marks_ == 0 && o > out_) {
      // No segment waits, so the last byte written is such a character.
      --o;
      starter_ = cp1254::ToUnicode(*o);
      has_starter_ = true;
    } else if (marks_ == kMaxMarks) {
      o = Close(o);
    }
    mark_[marks_++] = c;
    return o;
  }
  o = Close(o);
  if ((fate & (kHasByte | kFolded | kNotNfc)) == kHasByte) {
    *o++ = uint8_t(fate);
  } else {
    starter_ = c;
    has_starter_ = true;
  }
  return o;
}

unsigned char* Utf8Decoder::Close(unsigned char* o) {
  if (marks_ == 0) {
    if (!has_starter_) return o;
    const uint16_t fate = Fate(starter_);
    if (!(fate & kNotNfc)) {
      has_starter_ = false;
      Emit(starter_, fate, o);
      return o;
    }
  }
  Compose(o);
  return o;
}

void Utf8Decoder::Compose(unsigned char*& o) {
  char32_t run[kMaxMarks + 1];
  int n = 0;
  if (has_starter_) run[n++] = starter_;
  for (int i = 0; i < marks_; ++i) run[n++] = mark_[i];
  has_starter_ = false;
  marks_ = 0;
  char32_t nfc[kRunCapacity];
  int m = -1;
  if (n == 2) {
    Pair& pair = pairs_[(run[0] * 0x9E3779B1u ^ run[1] * 0x85EBCA6Bu) >> 24 & (kPairSlots - 1)];
    if (pair.a != run[0] || pair.b != run[1]) {
      pair.n = Nfc(run, 2, pair.r, 2);
      pair.a = pair.n < 0 ? 0xFFFFFFFF : run[0];
      pair.b = run[1];
    }
    if (pair.n >= 0) {
      m = pair.n;
      std::memcpy(nfc, pair.r, sizeof pair.r);
    }
  }
  if (m < 0) m = Nfc(run, n, nfc, kRunCapacity);
  if (m < 0) {  // beyond any real text: take the run as it stands
    std::memcpy(nfc, run, sizeof(char32_t) * size_t(n));
    m = n;
  }
  for (int i = 0; i < m; ++i) {
    uint16_t fate = Fate(nfc[i]);
    Emit(nfc[i], fate & kNotNfc ? 0 : fate, o);
  }
}

// Completes a sequence cut by the end of the last input.
const unsigned char* Utf8Decoder::Resume(const unsigned char* p, const unsigned char* e, unsigned char*& o) {
  const int need = SequenceLength(partial_[0]);
  while (partial_len_ < need && p < e && IsContinuation(*p)) partial_[partial_len_++] = *p++;
  if (partial_len_ < need && p == e) return p;  // cut again
  utf8proc_int32_t c = -1;
  if (partial_len_ == need) utf8proc_iterate(partial_, need, &c);
  if (c < 0) {
    for (int i = 0; i < partial_len_; ++i) ++stray_[partial_[i]];
  } else if (!(c == 0xFEFF && at_start_)) {
    o = Take(char32_t(c), o);
  }
  partial_len_ = 0;
  at_start_ = false;
  return p;
}

// A byte above 127 that does not start a two-byte sequence: a longer
// sequence (its character in c), a stray byte or a sequence cut by the end
// of the input (c is kNone).
const unsigned char* Utf8Decoder::Longer(const unsigned char* p, const unsigned char* e, const unsigned char* in,
                                         char32_t& c) {
  c = kNone;
  const int need = SequenceLength(*p);
  if (KeepUnfinished(p, e, need, partial_, partial_len_)) return e;  // the rest comes next time
  if (utf8proc_int32_t d; need > 0 && e - p >= need && utf8proc_iterate(p, need, &d) == need) {
    // A byte order mark is no character of the text at its very start.
    if (!(d == 0xFEFF && at_start_ && p == in)) c = char32_t(d);
    return p + need;
  }
  ++stray_[*p];
  return p + 1;
}

size_t Utf8Decoder::Decode(const unsigned char* in, size_t n, unsigned char* out) {
  if (ended_) return 0;
  fed_ += (long long)n;
  unsigned char* o = out;
  out_ = out;
  limit_ = out + n + kOutputSlack;
  const unsigned char* p = in;
  const unsigned char* const e = in + n;
  if (partial_len_ > 0) {
    unsigned char* resumed = o;  // o itself stays in a register
    p = Resume(p, e, resumed);
    o = resumed;
  }
  bool open = has_starter_ || marks_ > 0;  // a segment waits to be composed
  for (;;) {
    // The fast lane, while no segment waits: runs of ASCII sixteen bytes
    // at a time, and the two-byte characters the code page has. All
    // sixteen bytes are stored and the ones before the first byte above
    // 127 or byte 26 count; out is never ahead of in by more than one
    // byte, so the store stays in the room. (Sixteen rather than eight: in
    // Turkish text a window then mostly holds a letter to decode, a branch
    // the processor predicts.)
    while (!open && e - p > 16) {
      uint64_t w0, w1;
      std::memcpy(&w0, p, 8);
      std::memcpy(&w1, p + 8, 8);
      std::memcpy(o, &w0, 8);
      std::memcpy(o + 8, &w1, 8);
      const uint64_t stop0 = StopBytes(w0), stop1 = StopBytes(w1);
      if ((stop0 | stop1) == 0) {
        p += 16;
        o += 16;
        continue;
      }
      const int k = (stop0 != 0 ? std::countr_zero(stop0) : 64 + std::countr_zero(stop1)) >> 3;
      p += k;
      o += k;
      const unsigned char b = *p;
      if (b < 0xC2 || b >= 0xE0 || !IsContinuation(p[1])) break;
      const char32_t c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
      p += 2;
      const uint16_t fate = fate2_[c];
      if ((fate & (kHasByte | kFolded | kNotNfc | kMark | kUnknown)) == kHasByte) {
        *o++ = uint8_t(fate);
      } else {
        o = Take(c, o);
        open = has_starter_ || marks_ > 0;
      }
    }
    if (p >= e) break;
    // The slow lane, one byte or character at a time.
    const unsigned char b = *p;
    if (b < 0x80) {
      if (open) {
        o = Close(o);
        open = false;
      }
      if (b == kEndOfText) {  // the end of the text: nothing after it counts
        *o++ = kEndOfText;
        ended_ = true;
        return size_t(o - out);
      }
      *o++ = b;
      ++p;
      continue;
    }
    char32_t c;
    if (b >= 0xC2 && b < 0xE0 && e - p >= 2 && IsContinuation(p[1])) {
      c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
      p += 2;
    } else {
      p = Longer(p, e, in, c);  // the library decodes the longer sequences
      if (c == kNone) continue;
    }
    o = Take(c, o);
    open = has_starter_ || marks_ > 0;
  }
  // The last character may still take a mark: it waits for the next call.
  if (!open && o > out) {
    --o;
    starter_ = cp1254::ToUnicode(*o);
    has_starter_ = true;
  }
  // A byte order mark can only come first: once a character or stray byte
  // has been taken, or a sequence begun that is not the whole text so far.
  if (partial_len_ != fed_) at_start_ = false;
  return size_t(o - out);
}

size_t Utf8Decoder::Finish(unsigned char* out) {
  unsigned char* o = out;
  limit_ = out + kOutputSlack;
  for (int i = 0; i < partial_len_; ++i) ++stray_[partial_[i]];
  partial_len_ = 0;
  o = Close(o);
  return size_t(o - out);
}

std::vector<Utf8Decoder::CharacterTally> Utf8Decoder::Characters() const {
  std::vector<CharacterTally> out;
  for (uint32_t index = 0; index < kBlocks; ++index) {
    const Block* block = blocks_[index].get();
    if (block == nullptr) continue;
    for (uint32_t low = 0; low < 256; ++low) {
      if (block->count[low] == 0) continue;
      const uint16_t fate = block->fate[low];
      out.push_back({char32_t(index << 8 | low), fate & kHasByte ? int(fate & 0xFF) : -1, block->count[low]});
    }
  }
  return out;
}

}  // namespace kelimora
