#include "encodings/letter_keeper.h"

#include <utf8proc.h>

#include <cstring>

#include "base/cp1254.h"
#include "base/utf8.h"
#include "encodings/nfc.h"

namespace kelimora {
namespace {

using namespace utf8;

// What a character is to the reading, as worked out for its block: its
// small letter in bits 0-20 and these flags.
enum : uint32_t {
  kSmallMask = (1u << 21) - 1,
  kWord = 1u << 21,     // a letter or mark: kept
  kMark = 1u << 22,     // combining class other than 0: joins the segment before it
  kNotNfc = 1u << 23,   // not NFC on its own: it goes through composition
  kOutside = 1u << 24,  // a letter kept that is not of the index alphabet: tallied
};

constexpr uint32_t kBlocks = 0x110000 >> 8;
constexpr char32_t kNone = 0xFFFFFFFF;

// The letters of the index alphabet outside ASCII, capitals and small.
bool AlphabetLetter(char32_t c) {
  switch (c) {
    case U'ç': case U'ğ': case U'ı': case U'ö': case U'ş': case U'ü': case U'é': case U'ñ':
    case U'Ç': case U'Ğ': case U'İ': case U'Ö': case U'Ş': case U'Ü': case U'É': case U'Ñ':
      return true;
    default:
      return c < 0x80;
  }
}

}  // namespace

struct LetterKeeper::Block {
  uint32_t info[256];
  uint64_t count[256];
};

LetterKeeper::LetterKeeper(Input input) : input_(input), blocks_(kBlocks) {}
LetterKeeper::~LetterKeeper() = default;

char32_t LetterKeeper::Small(char32_t c) {
  if (c == U'I') return U'ı';
  if (c == U'İ') return U'i';
  return char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
}

LetterKeeper::Block* LetterKeeper::MakeBlock(uint32_t index) {
  auto block = std::make_unique<Block>();
  std::memset(block->count, 0, sizeof block->count);
  for (uint32_t low = 0; low < 256; ++low) {
    const char32_t c = index << 8 | low;
    uint32_t info = c;
    if (c < 0xD800 || c > 0xDFFF) {
      const utf8proc_property_t* p = utf8proc_get_property(utf8proc_int32_t(c));
      if (p->combining_class != 0) info |= kMark;
      char32_t composed[nfc::kRunCapacity];
      if (nfc::Compose(&c, 1, composed, nfc::kRunCapacity) != 1 || composed[0] != c) info |= kNotNfc;
      const int k = p->category;
      if (k >= UTF8PROC_CATEGORY_LU && k <= UTF8PROC_CATEGORY_ME) {
        info = (info & ~kSmallMask) | kWord | Small(c);
        if (!AlphabetLetter(c)) info |= kOutside;
      }
    }
    block->info[low] = info;
  }
  blocks_[index] = std::move(block);
  return blocks_[index].get();
}

inline uint32_t LetterKeeper::Info(char32_t c) {
  Block* block = blocks_[c >> 8].get();
  if (block == nullptr) block = MakeBlock(c >> 8);
  return block->info[c & 0xFF];
}

// Writes the UTF-8 form of c (never past the room, which a real text
// does not fill).
inline void LetterKeeper::Put(char32_t c) {
  unsigned char b[4];
  int n;
  if (c < 0x80) {
    b[0] = uint8_t(c);
    n = 1;
  } else if (c < 0x800) {
    b[0] = uint8_t(0xC0 | (c >> 6));
    b[1] = uint8_t(0x80 | (c & 0x3F));
    n = 2;
  } else if (c < 0x10000) {
    b[0] = uint8_t(0xE0 | (c >> 12));
    b[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    b[2] = uint8_t(0x80 | (c & 0x3F));
    n = 3;
  } else {
    b[0] = uint8_t(0xF0 | (c >> 18));
    b[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
    b[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    b[3] = uint8_t(0x80 | (c & 0x3F));
    n = 4;
  }
  if (limit_ - o_ < n) return;
  std::memcpy(o_, b, size_t(n));
  o_ += n;
}

// One composed character to the output: ASCII with its capitals made
// small, a letter or mark made small, anything else dropped.
inline void LetterKeeper::Emit(char32_t c) {
  if (c < 0x80) {
    Put(c >= 'A' && c <= 'Z' ? Small(c) : c);
    return;
  }
  if (c == 0x2019 && apostrophes_) {
    Put('\'');
    return;
  }
  const uint32_t info = Info(c);
  if (info & kWord) {
    Put(info & kSmallMask);
    if (info & kOutside) ++blocks_[c >> 8]->count[c & 0xFF];
  } else {
    ++blocks_[c >> 8]->count[c & 0xFF];
  }
}

// A mark joins the segment that waits; any other character closes it and
// begins the next.
void LetterKeeper::Take(char32_t c) {
  if (c >= 0x80 && (Info(c) & kMark)) {
    if (marks_ == kMaxMarks) Close();
    mark_[marks_++] = c;
    return;
  }
  Close();
  starter_ = c;
  has_starter_ = true;
}

void LetterKeeper::Close() {
  if (marks_ == 0) {
    if (!has_starter_) return;
    has_starter_ = false;
    if (starter_ < 0x80 || !(Info(starter_) & kNotNfc)) {
      Emit(starter_);
      return;
    }
  }
  char32_t run[kMaxMarks + 1];
  int n = 0;
  if (has_starter_) run[n++] = starter_;
  for (int i = 0; i < marks_; ++i) run[n++] = mark_[i];
  has_starter_ = false;
  marks_ = 0;
  char32_t composed[nfc::kRunCapacity];
  int m = nfc::Compose(run, n, composed, nfc::kRunCapacity);
  if (m < 0) {  // beyond any real text: take the run as it stands
    std::memcpy(composed, run, sizeof(char32_t) * size_t(n));
    m = n;
  }
  for (int i = 0; i < m; ++i) Emit(composed[i]);
}

// A byte above 127 in a UTF-8 text: its sequence taken, a stray byte
// tallied, or a sequence cut by the end of the input kept for the next
// call.
const unsigned char* LetterKeeper::Sequence(const unsigned char* p, const unsigned char* e,
                                            const unsigned char* in) {
  const int need = SequenceLength(*p);
  if (KeepUnfinished(p, e, need, partial_, partial_len_)) return e;
  char32_t c;
  if (need > 0 && utf8::Decode(p, size_t(e - p), c) == need) {
    if (!(c == 0xFEFF && at_start_ && p == in && fed_ == (long long)(e - in))) Take(c);
    return p + need;
  }
  ++stray_[*p];
  return p + 1;
}

size_t LetterKeeper::Decode(const unsigned char* in, size_t n, unsigned char* out) {
  if (ended_) return 0;
  fed_ += (long long)n;
  o_ = out;
  limit_ = out + growth() * n + slack();
  const unsigned char* p = in;
  const unsigned char* const e = in + n;
  if (partial_len_ > 0) {
    // Completes the sequence the last input cut.
    const int need = SequenceLength(partial_[0]);
    while (partial_len_ < need && p < e && IsContinuation(*p)) partial_[partial_len_++] = *p++;
    if (partial_len_ < need && p == e) return 0;
    char32_t c;
    if (partial_len_ == need && utf8::Decode(partial_, size_t(need), c) == need) {
      if (!(c == 0xFEFF && at_start_)) Take(c);
    } else {
      for (int i = 0; i < partial_len_; ++i) ++stray_[partial_[i]];
    }
    partial_len_ = 0;
    at_start_ = false;
  }
  while (p < e) {
    // The fast lane, while no segment waits: eight bytes of ASCII at a
    // time, their capitals made small, as long as the byte after them is
    // ASCII too (else the last of them may take a mark) and none of them
    // is I (which becomes two bytes) or byte 26.
    while (!has_starter_ && marks_ == 0 && e - p > 8 && p[8] < 0x80) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t x = w ^ 0x4949494949494949ull;  // a zero byte where w has I
      if ((StopBytes(w) | ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull)) != 0) break;
      // Bytes from A to Z: at or above A and not at or above [.
      const uint64_t high = 0x8080808080808080ull;
      const uint64_t capital = (w + 0x3F3F3F3F3F3F3F3Full) & ~(w + 0x2525252525252525ull) & high;
      w |= capital >> 2;
      std::memcpy(o_, &w, 8);
      o_ += 8;
      p += 8;
    }
    if (p >= e) break;
    const unsigned char b = *p;
    if (b < 0x80) {
      if (has_starter_ || marks_ > 0) Close();
      if (b == kEndOfText) {
        *o_++ = kEndOfText;
        ended_ = true;
        return size_t(o_ - out);
      }
      // A run of ASCII goes out at once; its last byte waits as a starter
      // when a character that may be its mark comes next (or may come in
      // the next call).
      ++p;
      if (p < e && *p < 0x80) {
        if (b == 'I') {  // ı
          *o_++ = 0xC4;
          *o_++ = 0xB1;
        } else {
          *o_++ = uint8_t(b >= 'A' && b <= 'Z' ? b + 32 : b);
        }
        continue;
      }
      starter_ = b;
      has_starter_ = true;
      continue;
    }
    if (input_ == Input::kCp1254) {
      const char32_t c = cp1254::ToUnicode(b);
      ++p;
      if (c == 0xFFFD) {
        ++stray_[b];
      } else {
        Take(c);
      }
      continue;
    }
    p = Sequence(p, e, in);
  }
  if (partial_len_ != fed_) at_start_ = false;
  return size_t(o_ - out);
}

size_t LetterKeeper::Finish(unsigned char* out) {
  o_ = out;
  limit_ = out + slack();
  for (int i = 0; i < partial_len_; ++i) ++stray_[partial_[i]];
  partial_len_ = 0;
  Close();
  return size_t(o_ - out);
}

std::vector<TextDecoder::CharacterTally> LetterKeeper::Characters() const {
  std::vector<CharacterTally> out;
  for (uint32_t index = 0; index < kBlocks; ++index) {
    const Block* block = blocks_[index].get();
    if (block == nullptr) continue;
    for (uint32_t low = 0; low < 256; ++low)
      if (block->count[low] != 0)
        out.push_back({char32_t(index << 8 | low), block->info[low] & kWord ? kKept : kDropped, block->count[low]});
  }
  return out;
}

}  // namespace kelimora
