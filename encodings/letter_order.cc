#include "encodings/letter_order.h"

#include <utf8proc.h>

#include <cstring>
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

LetterOrder::Weight Single(int byte) { return {uint32_t(byte), 1}; }

LetterOrder::Weight Worked(char32_t c) {
  if (c < 0x80) {
    if (int w = AlphabetWeight(c)) return Single(w);
    // + and - between the digits and the letters, as the folded keys put
    // them; the other signs and the digits as their bytes.
    if (c == '+') return Single(0x3E);
    if (c == '-') return Single(0x3F);
    return Single(int(c));
  }
  if (Weightless(c)) return {0, 0};
  if (int w = AlphabetWeight(c)) return Single(w);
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
          4};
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

int LetterOrder::Key(std::string_view word, char* out, int limit, int reserve, bool whole) {
  // The head word: up to the first "." or through the first "-".
  size_t head = whole ? std::string_view::npos : word.find_first_of(".-");
  if (head == std::string_view::npos) {
    head = word.size();
  } else if (word[head] == '-') {
    ++head;
  }
  int primary_room = limit - 1 - int(word.size()) - reserve;
  if (primary_room > kPrimaryMost) primary_room = kPrimaryMost;
  if (primary_room < 0) primary_room = 0;
  int n = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word.data());
  const unsigned char* const e = p + head;
  while (p < e) {
    char32_t c;
    int len = *p < 0x80 ? (c = *p, 1) : utf8::Decode(p, size_t(e - p), c);
    if (len == 0) {  // not from the keeper: the byte weighs as itself
      c = *p;
      len = 1;
    }
    p += len;
    const Weight w = WeightOf(c);
    if (w.len == 0) continue;
    if (n + int(w.len) > primary_room) break;
    for (uint32_t k = 0; k < w.len; ++k) out[n++] = char(w.bytes >> (8 * k));
  }
  if (n >= limit) return n;
  out[n++] = kPrimaryEnd;
  const int rest = int(word.size()) < limit - n ? int(word.size()) : limit - n;
  std::memcpy(out + n, word.data(), size_t(rest));
  return n + rest;
}

}  // namespace kelimora
