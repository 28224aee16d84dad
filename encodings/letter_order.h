// Dictionary order for words read with their letters kept (see
// letter_keeper.h), as sort keys that plain byte order compares.
//
// The head word is the word up to its first "." (without it) or its first
// "-" (with it), as the index cuts it. Each character has a weight: the
// signs ( ) . / and the digits are their own ASCII bytes, + and - the
// bytes 0x3E and 0x3F (after the digits, as in the folded keys); the
// letters of the index alphabet (a b c ç d e é f g ğ h ı i j k l m n ñ o ö
// p q r s ş t u ü v w x y z) are the bytes 0x41 to 0x61 in that order; any
// other letter weighs as its base letter: the letter of the alphabet its
// canonical decomposition gives with as many of the first marks as still
// make one (ā â with a, ḥ ḫ with h, ǖ with ü, ḉ with ç); combining marks
// and the modifier letters ʻ ʼ ʾ ʿ weigh nothing; a letter with no base in
// the alphabet (ŋ, ə, Greek, Cyrillic, Arabic) comes after z, in code
// point order (byte 0x7F and three bytes 0x80-0xFF).
//
// A word's key is the weights of its head word, then
//   - for a plain word (every character a letter of the alphabet, a digit
//     or a sign, so that each weight gives its character back): byte 1
//     and the weights of the rest of the word. Most words are plain, and
//     their keys are no longer than they are;
//   - for any other word: byte 2 and the word itself as written (UTF-8).
// Bytes 1 and 2 are below every weight, so a head word comes before the
// longer ones it begins. Among head words of equal weights the plain one
// comes first, then the others in the byte order of UTF-8 (which is code
// point order): hal before ḥal before ḫal, hala before hâlâ, alem before
// ʿalem. A plain head word whose suffix is not plain comes first among
// those, as its letters are below their variants and ".", "-", the blank
// below every letter: so the entries of one head word never part.
// The head word's weights hold at most kPrimaryMost bytes in a word that
// is not plain, cut between weights, and fewer where the word would not
// fit the record whole beside them: the word itself is never cut for the
// key's sake. Head words longer than that are told apart by their words
// alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kelimora {

class LetterOrder {
 public:
  static constexpr int kPrimaryMost = 40;
  static constexpr char kPlainEnd = 1;
  static constexpr char kPrimaryEnd = 2;

  LetterOrder();
  ~LetterOrder();
  LetterOrder(const LetterOrder&) = delete;
  LetterOrder& operator=(const LetterOrder&) = delete;

  // Writes the key of word (well-formed UTF-8 as the keeper gives it) to
  // out, at most limit bytes of it; returns how many. The primary key is
  // shortened so that the word and `reserve` bytes after it still fit.
  // whole: the primary key is the whole word's (a frequency list has no
  // head words).
  int Key(std::string_view word, char* out, int limit, int reserve = 0, bool whole = false);

  // The text of a record (a key and what follows it) into out, which
  // has room for twice the record's bytes and four more; returns its
  // length.
  static int Text(std::string_view record, char* out);

  // A character's weight: len bytes (up to four), the first in bits 0-7
  // of bytes. None: it weighs nothing. plain: the weight is that of this
  // very character, which it gives back.
  struct Weight {
    uint32_t bytes;
    uint32_t len;
    bool plain;
  };
  Weight WeightOf(char32_t c);

 private:
  struct Block;
  Block* MakeBlock(uint32_t index);

  std::vector<std::unique_ptr<Block>> blocks_;
};

// The weight byte of each letter of the index alphabet, or 0.
int AlphabetWeight(char32_t c);
// The letter of the index alphabet a weight byte stands for, or 0.
char32_t AlphabetLetterOfWeight(int weight);

}  // namespace kelimora
