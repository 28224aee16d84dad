// Where in a word's bytes in the file each of its folded bytes comes from,
// so that a mark can be inserted into the file's bytes before a given
// folded byte. In a Windows-1254 text a kept byte is one byte of the file.
// In a UTF-8 text a folded byte is a character, which may be followed by
// combining marks and have dropped characters (an apostrophe, a stray
// byte) around it: each character of the word is folded on its own, and a
// folded byte begins where the character that gave it begins.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "encodings/utf8_decoder.h"
#include "text/scan.h"

namespace kelimora {

class KeptPositions {
 public:
  explicit KeptPositions(bool utf8);
  ~KeptPositions();

  // For a word of n bytes whose reading gave `kept` folded bytes: start[k]
  // is where the character of folded byte k begins, end[k] where it ends
  // with the combining marks after it (both offsets into raw; arrays of
  // Token::kCapacity). False when the characters folded one by one do not
  // give `kept` bytes (a composition the word's characters make only
  // together): then the word is best left as it is.
  bool Map(const unsigned char* raw, size_t n, int kept, uint32_t* start, uint32_t* end);

 private:
  // How many bytes a character of the text (a well-formed sequence, or a
  // stray byte) folds to on its own.
  int KeptOf(const unsigned char* c, int len);

  const ByteClasses& classes_;
  bool utf8_;
  std::unique_ptr<Utf8Decoder> decoder_;  // folds characters one by one
  std::unordered_map<uint32_t, int8_t> known_;
};

}  // namespace kelimora
