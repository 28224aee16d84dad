// A text read with every letter kept as written: its characters become
// UTF-8 bytes for the scan, composed (NFC) and made small letters by
// Turkish rules, so that the words keep their transcription letters
// (ā ḥ ḳ ṣ ŋ ʿ ə ...) where the folding decoder maps them onto the
// Windows-1254 alphabet.
//
// What becomes of each character:
//   - a byte order mark at the very start of the text goes, untallied;
//   - the text is composed to NFC first (s and a combining cedilla is ş,
//     I and a combining dot above is İ);
//   - ASCII passes with its capitals made small: I becomes ı and every
//     other capital, D and N with them, its small letter. CR, LF, TAB and
//     byte 26 reach the scan as they stand (the first byte 26 ends the
//     text); the scan drops the ASCII signs a word does not keep;
//   - a letter or combining mark (Unicode categories L and M) is kept,
//     made small (İ to i, Ḥ to ḥ, Ā to ā);
//   - every other character (a sign, a symbol, an emoji, a space other
//     than the blank and TAB) is dropped, and does not split its word;
//     so is every stray byte.
// Each kept letter outside the index alphabet, each dropped character and
// each stray byte is tallied, as written (before it is made small).
//
// The text may also be Windows-1254: its bytes are then taken as the
// characters they stand for, and read the same way.
//
// What a character is to the reading is worked out once per block of 256
// code points, when the text first uses one of them, and kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "encodings/text_decoder.h"

namespace kelimora {

class LetterKeeper : public TextDecoder {
 public:
  enum class Input { kUtf8, kCp1254 };

  explicit LetterKeeper(Input input = Input::kUtf8);
  ~LetterKeeper() override;
  LetterKeeper(const LetterKeeper&) = delete;
  LetterKeeper& operator=(const LetterKeeper&) = delete;

  size_t Decode(const unsigned char* in, size_t n, unsigned char* out) override;
  size_t Finish(unsigned char* out) override;
  bool ended() const override { return ended_; }
  // A byte may become three (a Windows-1254 letter, or a composition that
  // grows), and a character's marks may wait for the next call.
  size_t growth() const override { return 3; }
  // A segment waiting for its marks: a starter and kMaxMarks marks, four
  // bytes each, and what their composition may add.
  size_t slack() const override { return 512; }

  std::vector<CharacterTally> Characters() const override;

  // The typographic apostrophe (U+2019) given as ', which the scan then
  // keeps where the apostrophe is a suffix mark; otherwise it is dropped
  // as every other sign is.
  void KeepApostrophes() { apostrophes_ = true; }

  // The small letter of c by Turkish rules (I to ı, İ to i).
  static char32_t Small(char32_t c);

 private:
  struct Block;

  Block* MakeBlock(uint32_t index);
  uint32_t Info(char32_t c);
  void Take(char32_t c);
  void Close();
  void Emit(char32_t c);
  void Put(char32_t c);
  const unsigned char* Sequence(const unsigned char* p, const unsigned char* e, const unsigned char* in);

  static constexpr int kMaxMarks = 30;  // a longer run of marks is split

  Input input_;
  std::vector<std::unique_ptr<Block>> blocks_;
  unsigned char* o_ = nullptr;      // where the next output byte goes
  unsigned char* limit_ = nullptr;  // the end of the room

  bool has_starter_ = false;
  char32_t starter_ = 0;
  int marks_ = 0;
  char32_t mark_[kMaxMarks];
  unsigned char partial_[4];
  int partial_len_ = 0;
  bool at_start_ = true;
  long long fed_ = 0;
  bool ended_ = false;
  bool apostrophes_ = false;
};

}  // namespace kelimora
