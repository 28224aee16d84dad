// A UTF-8 text turned into Windows-1254 bytes as it streams past, so that
// the byte scan both editions share reads it exactly as it reads a
// Windows-1254 text.
//
// What becomes of each character, in this order:
//   - a byte order mark at the very start of the text goes, untallied;
//   - the text is composed to NFC first, so "s" followed by a combining
//     cedilla is the letter ş, and I followed by a combining dot above is
//     İ: a decomposed (NFD) text gives the bytes of the composed one;
//   - a character the code page has becomes its byte (the code page's
//     undefined bytes stand for no character); ASCII passes unchanged, so
//     CR, LF and byte 26 reach the scan as they stand. The first byte 26
//     ends the text, as it does for the scan: what follows it is neither
//     decoded nor tallied;
//   - a letter the code page lacks is folded to the nearest letter it has:
//     its canonical decomposition is a base letter and marks, and the
//     letter kept is the base with as many of those marks as still give a
//     character of the code page, preferring the marks that come first in
//     the decomposition. So ḥ ṣ ẓ ḳ ġ ā ī ū ō ē fold to h s z k g a i u o
//     e (Ā to A), ǖ and ǘ to ü, ḉ to ç and ệ to ê;
//   - everything else (a letter without such a base, a mark left over, a
//     symbol, an emoji) and every byte that is not part of a well-formed
//     UTF-8 sequence (a stray byte) is dropped: nothing reaches the scan,
//     so it does not split a word. A stray byte is passed over as if it
//     were not there: a mark after it still joins the letter before it.
// Each folded or dropped character and each stray byte is tallied.
//
// The Unicode data (composition, decompositions, combining classes,
// general categories) comes from utf8proc. What a character becomes is
// worked out once per block of 256 code points, when the text first uses
// one of them, and kept; so is the composition of a letter and one mark.
// Decoding allocates nothing per character: at most one block table per
// 256 code points the text touches (4,352 in all Unicode, about 2.5 KB
// each).
//
// Segments for composition start at each character of combining class 0.
// The few class-0 characters that compose with the one before them
// (Hangul vowels and trailing consonants, some Indic vowel signs) give
// characters outside the code page either way; they are dropped, and
// tallied, one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "encodings/text_decoder.h"

namespace kelimora {

class Utf8Decoder : public TextDecoder {
 public:
  Utf8Decoder();
  ~Utf8Decoder();
  Utf8Decoder(const Utf8Decoder&) = delete;
  Utf8Decoder& operator=(const Utf8Decoder&) = delete;

  // Decodes the next n bytes of the text into out, which has room for
  // n + kOutputSlack bytes, and returns how many bytes it wrote. A
  // sequence cut by the end of the input, and the last character (which a
  // combining mark may still follow), wait for the next call; so a call
  // may write nothing.
  size_t Decode(const unsigned char* in, size_t n, unsigned char* out) override;
  // The end of the text: writes what still waits into out (room for
  // kOutputSlack bytes) and returns how many bytes it wrote. A sequence
  // left unfinished is stray bytes.
  size_t Finish(unsigned char* out) override;

  // True once a byte 26 has ended the text: it was written, and nothing
  // after it is decoded or tallied.
  bool ended() const override { return ended_; }

  // The characters the text had that the code page lacks (folded or
  // dropped), in code point order; stray bytes in byte order.
  std::vector<CharacterTally> Characters() const override;

 private:
  struct Block;
  struct Pair;

  Block* MakeBlock(uint32_t index);
  uint16_t Fate(char32_t c);
  int FoldedByte(char32_t c) const;
  unsigned char* Take(char32_t c, unsigned char* o);
  unsigned char* Close(unsigned char* o);
  void Compose(unsigned char*& o);
  void Emit(char32_t c, uint16_t fate, unsigned char*& o);
  const unsigned char* Resume(const unsigned char* p, const unsigned char* e, unsigned char*& o);
  const unsigned char* Longer(const unsigned char* p, const unsigned char* e, const unsigned char* in, char32_t& c);

  static constexpr int kMaxMarks = 30;  // a longer run of marks is split

  std::vector<std::unique_ptr<Block>> blocks_;
  uint16_t fate2_[0x800];  // the fates of the two-byte characters, at hand
  std::unique_ptr<Pair[]> pairs_;
  unsigned char* out_ = nullptr;    // where this call's output starts
  unsigned char* limit_ = nullptr;  // the end of the room in out

  // A segment waiting to be composed: a starter (or none) and its marks.
  bool has_starter_ = false;
  char32_t starter_ = 0;
  int marks_ = 0;
  char32_t mark_[kMaxMarks];
  // An unfinished sequence from the end of the last input.
  unsigned char partial_[4];
  int partial_len_ = 0;
  bool at_start_ = true;  // nothing of the text taken yet: a BOM may come
  long long fed_ = 0;     // bytes given to Decode
  bool ended_ = false;    // a byte 26 ended the text
};

}  // namespace kelimora
