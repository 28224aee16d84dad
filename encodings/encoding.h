// Telling whether a text is UTF-8 or Windows-1254.
//
// A text is UTF-8 when it begins with the UTF-8 byte order mark (EF BB
// BF), whatever follows; or when its bytes above 127 hold at least one
// well-formed UTF-8 sequence of two to four bytes and at most one stray
// byte (a byte above 127 that is part of no well-formed sequence) for
// every 16 such sequences. Every other text is Windows-1254, and a text of
// ASCII alone is Windows-1254 too (it reads the same either way).
//
// Why 16: in a Windows-1254 text a byte above 127 is a letter or sign
// that almost never has after it the bytes 128-191 a sequence needs (and
// ş and ı are bytes no sequence may hold at all), so there stray bytes
// outnumber sequences by far. In a UTF-8 text stray bytes are accidents (a
// pasted line in another encoding, a cut file) and rare. One in 16 leaves
// room for such accidents; a text that has them more often is read as
// Windows-1254, where its UTF-8 letters show as two signs each.
// So 16 sequences and one stray byte are UTF-8, 15 and one are not.
//
// The text is what the reading reads: it ends at the first byte 26, and
// what follows is not looked at. The whole text counts, not a beginning
// of it; the only shortcut is to stop once the bytes still to come could
// not change the verdict whatever they held.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/files.h"

namespace kelimora {

enum class Encoding { kCp1254, kUtf8 };

// The counts the rule looks at, over a text fed in pieces of any size.
class EncodingSniffer {
 public:
  static constexpr long long kSequencesPerStrayByte = 16;

  // Takes the next n bytes of the text.
  void Feed(const unsigned char* p, size_t n);
  // The end of the data: a sequence it cut is stray bytes.
  void Finish();
  // True when no more than `remaining` further bytes could change the
  // verdict.
  bool Settled(long long remaining) const;
  Encoding verdict() const;

  long long sequences() const { return sequences_; }
  long long stray() const { return stray_; }
  bool bom() const { return bom_; }

 private:
  const unsigned char* Sequence(const unsigned char* p, const unsigned char* e);
  const unsigned char* Resume(const unsigned char* p, const unsigned char* e);

  long long sequences_ = 0;
  long long stray_ = 0;
  long long fed_ = 0;  // bytes fed, up to the first three
  bool bom_ = false;
  bool ended_ = false;  // a byte 26 ended the text
  unsigned char partial_[4];
  int partial_len_ = 0;
};

// The encoding of a whole text held in memory.
Encoding DetectEncoding(std::string_view text);

// The encoding of the text in an open file, read from its start with
// pread chunk_bytes at a time; the file position is left as it was. A
// read error ends the text for the rule as it ends it for the reading.
constexpr size_t kDetectChunkBytes = 1 << 18;
Encoding DetectEncoding(const InputFile& file, size_t chunk_bytes = kDetectChunkBytes);

}  // namespace kelimora
