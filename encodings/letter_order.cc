#include "encodings/letter_order.h"

#include <utf8proc.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <iterator>

#include "base/utf8.h"
#include "encodings/nfc.h"

namespace kelimora {
namespace {

constexpr uint32_t kBlocks = 0x110000 >> 8;
constexpr char32_t kAlphabet[] = U"abcçdeéfgğhıijklmnñoöpqrsştuüvwxyz";
constexpr uint8_t kFirstLetterWeight = 0x41;
constexpr uint8_t kNoBase = 0x7F;

bool Weightless(char32_t c) {
  if (c == 0x2BB || c == 0x2BC || c == 0x2BE || c == 0x2BF) return true;
  const int k = utf8proc_category(utf8proc_int32_t(c));
  return k >= UTF8PROC_CATEGORY_MN && k <= UTF8PROC_CATEGORY_ME;
}

}  // namespace

int AlphabetWeight(char32_t c) {
  for (int i = 0; kAlphabet[i] != 0; ++i)
    if (kAlphabet[i] == c) return kFirstLetterWeight + i;
  return 0;
}

char32_t AlphabetLetterOfWeight(int weight) {
  const int i = weight - kFirstLetterWeight;
  return i >= 0 && i < int(std::size(kAlphabet)) - 1 ? kAlphabet[i] : 0;
}

struct LetterOrder::Block {
  Weight weight[256];
};

LetterOrder::LetterOrder() : blocks_(kBlocks) {}
LetterOrder::~LetterOrder() = default;

namespace {

LetterOrder::Weight Single(int byte, bool plain = false) { return {uint32_t(byte), 1, plain}; }

LetterOrder::Weight Worked(char32_t c) {
  if (c < 0x80) {
    if (int w = AlphabetWeight(c)) return Single(w, true);
    // + and - between the digits and the letters, as the folded keys put
    // them; the other signs and the digits as their bytes.
    if (c == '+') return Single(0x3E, true);
    if (c == '-') return Single(0x3F, true);
    return Single(int(c), c >= 0x28 && c <= 0x39);
  }
  if (Weightless(c)) return {0, 0, false};
  if (int w = AlphabetWeight(c)) return Single(w, true);
  // The base letter: the canonical decomposition's first character with
  // as many of its marks, from the first on, as still compose to a letter
  // of the alphabet.
  utf8proc_int32_t d[nfc::kRunCapacity];
  const utf8proc_ssize_t n = utf8proc_decompose_char(
      utf8proc_int32_t(c), d, nfc::kRunCapacity, utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE), nullptr);
  if (n > 1 && n <= nfc::kRunCapacity) {
    for (int keep = int(n); keep >= 1; --keep) {
      char32_t run[nfc::kRunCapacity], composed[nfc::kRunCapacity];
      for (int i = 0; i < keep; ++i) run[i] = char32_t(d[i]);
      if (nfc::Compose(run, keep, composed, nfc::kRunCapacity) == 1)
        if (int w = AlphabetWeight(composed[0])) return Single(w);
    }
  }
  // After z, in code point order: seven bits in each of three bytes.
  return {uint32_t(kNoBase) | (0x80 | (c >> 14 & 0x7F)) << 8 | (0x80 | (c >> 7 & 0x7F)) << 16 |
              (0x80 | (c & 0x7F)) << 24,
          4, false};
}

}  // namespace

LetterOrder::Block* LetterOrder::MakeBlock(uint32_t index) {
  auto block = std::make_unique<Block>();
  for (uint32_t low = 0; low < 256; ++low) block->weight[low] = Worked(char32_t(index << 8 | low));
  blocks_[index] = std::move(block);
  return blocks_[index].get();
}

LetterOrder::Weight LetterOrder::WeightOf(char32_t c) {
  Block* block = blocks_[c >> 8].get();
  if (block == nullptr) block = MakeBlock(c >> 8);
  return block->weight[c & 0xFF];
}

namespace {

// The weights of ASCII, at hand (0: weighs nothing; never met).
const std::array<uint8_t, 128> kAsciiWeight = [] {
  std::array<uint8_t, 128> w{};
  for (int c = 0; c < 128; ++c) w[size_t(c)] = uint8_t(Worked(char32_t(c)).bytes);
  return w;
}();

// What each weight byte of a plain word stands for: its letter's UTF-8
// bytes in the low bytes and their count in the top byte (0: none).
const std::array<uint32_t, 256> kLetterOfWeight = [] {
  std::array<uint32_t, 256> of{};
  auto put = [&](int weight, char32_t c) {
    std::string u;
    utf8::Append(u, c);
    uint32_t v = uint32_t(u.size()) << 24;
    for (size_t k = 0; k < u.size(); ++k) v |= uint32_t(uint8_t(u[k])) << (8 * k);
    of[size_t(weight)] = v;
  };
  for (int b = 0x28; b <= 0x39; ++b) put(b, char32_t(b));
  put(0x3E, '+');
  put(0x3F, '-');
  for (int i = 0; kAlphabet[i] != 0; ++i) put(kFirstLetterWeight + i, kAlphabet[i]);
  return of;
}();

}  // namespace

int LetterOrder::Key(std::string_view word, char* out, int limit, int reserve, bool whole) {
  const unsigned char* const begin = reinterpret_cast<const unsigned char*>(word.data());
  const unsigned char* const end = begin + word.size();
  // The head word: up to the first "." or through the first "-".
  const unsigned char* head = end;
  if (!whole) {
    for (const unsigned char* p = begin; p < end; ++p) {
      if (*p == '.' || *p == '-') {
        head = p + (*p == '-');
        break;
      }
    }
  }
  // A word of plain letters: its weights, each its letter's only one, say
  // it all (most words, and every word of ASCII).
  bool plain = true;
  for (const unsigned char* p = begin; p < end && plain;) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    char32_t c;
    const int len = utf8::Decode(p, size_t(end - p), c);
    plain = len > 0 && WeightOf(c).plain;
    p += len;
  }
  int room = limit;
  if (!plain) {
    room = limit - 1 - int(word.size()) - reserve;
    if (room > kPrimaryMost) room = kPrimaryMost;
    if (room < 0) room = 0;
  }
  int n = 0;
  // Writes the weights of the characters from p to e; false when the room
  // ran out.
  auto weigh = [&](const unsigned char* p, const unsigned char* e) {
    while (p < e) {
      if (*p < 0x80) {
        if (n == room) return false;
        out[n++] = char(kAsciiWeight[*p++]);
        continue;
      }
      char32_t c;
      int len = utf8::Decode(p, size_t(e - p), c);
      if (len == 0) {  // not from the keeper: the byte weighs as itself
        c = *p;
        len = 1;
      }
      p += len;
      const Weight w = WeightOf(c);
      if (w.len == 0) continue;
      if (n + int(w.len) > room) return false;
      for (uint32_t k = 0; k < w.len; ++k) out[n++] = char(w.bytes >> (8 * k));
    }
    return true;
  };
  if (!weigh(begin, head) && plain) return n;
  if (n >= limit) return n;
  out[n++] = plain ? kPlainEnd : kPrimaryEnd;
  if (plain) {
    weigh(head, end);
    return n;
  }
  const int rest = int(word.size()) < limit - n ? int(word.size()) : limit - n;
  std::memcpy(out + n, word.data(), size_t(rest));
  return n + rest;
}

int LetterOrder::Text(std::string_view record, char* out) {
  size_t at = 0;
  while (at < record.size() && uint8_t(record[at]) >= 0x20) ++at;
  // No byte 1 or 2: the weights of a plain word cut short.
  if (at < record.size() && record[at] == kPrimaryEnd) {
    const size_t n = record.size() - at - 1;
    std::memcpy(out, record.data() + at + 1, n);
    return int(n);
  }
  // Plain: every weight is its letter, up to the blank. Each letter's four
  // bytes are stored and as many as it has count (out has the room).
  char* o = out;
  for (size_t i = 0; i < record.size(); ++i) {
    const uint8_t b = uint8_t(record[i]);
    if (b == ' ') {
      std::memcpy(o, record.data() + i, record.size() - i);
      return int(o - out) + int(record.size() - i);
    }
    const uint32_t v = kLetterOfWeight[b];
    static_assert(std::endian::native == std::endian::little, "the first byte of v is its lowest");
    std::memcpy(o, &v, 4);
    o += v >> 24;
  }
  return int(o - out);
}

}  // namespace kelimora
