// What the buffered reader asks of a decoder that turns a text's bytes
// into the bytes the scan reads, and the tally it keeps of the characters
// it did not pass through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelimora {

class TextDecoder {
 public:
  // The least room an output needs beyond growth() times the input.
  static constexpr size_t kOutputSlack = 16;

  virtual ~TextDecoder() = default;

  // Decodes the next n bytes of the text into out, which has room for
  // growth() * n + slack() bytes, and returns how many it wrote. A
  // call may write nothing (a character may wait for its marks).
  virtual size_t Decode(const unsigned char* in, size_t n, unsigned char* out) = 0;
  // The end of the text: what still waits goes to out (room for slack()
  // bytes); returns how many bytes.
  virtual size_t Finish(unsigned char* out) = 0;
  // True once a byte 26 has ended the text.
  virtual bool ended() const = 0;
  // The most output bytes one input byte gives.
  virtual size_t growth() const { return 1; }
  // The room the output needs beyond growth() times the input.
  virtual size_t slack() const { return kOutputSlack; }

  // What became of a character, in the tally.
  static constexpr int kDropped = -1;
  static constexpr int kKept = -2;
  struct CharacterTally {
    char32_t code_point;  // as composed (NFC)
    int byte;             // the Windows-1254 byte it was folded to, or kDropped or kKept
    uint64_t count;
  };
  struct StrayTally {
    unsigned char byte;
    uint64_t count;
  };
  struct Totals {
    uint64_t folded = 0;   // occurrences of characters folded
    uint64_t dropped = 0;  // occurrences of characters dropped
    uint64_t stray = 0;    // stray bytes
    uint64_t kept = 0;     // occurrences of letters outside the alphabet kept as written
  };
  // In code point order.
  virtual std::vector<CharacterTally> Characters() const = 0;
  // In byte order.
  std::vector<StrayTally> StrayBytes() const {
    std::vector<StrayTally> out;
    for (int b = 0; b < 256; ++b)
      if (stray_[b] != 0) out.push_back({uint8_t(b), stray_[b]});
    return out;
  }
  Totals totals() const {
    Totals t;
    for (const CharacterTally& c : Characters())
      (c.byte >= 0 ? t.folded : c.byte == kKept ? t.kept : t.dropped) += c.count;
    for (const StrayTally& s : StrayBytes()) t.stray += s.count;
    return t;
  }

 protected:
  // Occurrences of each byte that begins no character.
  uint64_t stray_[256] = {};
};

}  // namespace kelimora
