// What the bytes of UTF-8 are, for the two that read them byte by byte:
// the rule that tells a text's encoding and the decoder.
#pragma once

#include <cstdint>

namespace kelimora::utf8_bytes {

constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kEndOfText = 26;  // ends the text, as for the scan

// The length of a UTF-8 sequence from its lead byte; 0 for a byte no
// well-formed sequence starts with.
inline int SequenceLength(unsigned char lead) {
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The bytes of w above 127 or equal to 26, as their top bits; exact up to
// the first such byte, which is all that is asked of it.
inline uint64_t StopBytes(uint64_t w) {
  const uint64_t x = w ^ 0x1A1A1A1A1A1A1A1Aull;  // a zero byte where w has 26
  return (w | ((x - 0x0101010101010101ull) & ~x)) & 0x8080808080808080ull;
}

// Whether the bytes from p to the end of the piece, e, are the beginning of
// a sequence of `need` bytes that the piece cut (a lead byte and nothing
// but continuation bytes after it). They are then kept in `partial` to
// wait for the next piece.
inline bool KeepUnfinished(const unsigned char* p, const unsigned char* e, int need, unsigned char (&partial)[4],
                           int& partial_len) {
  if (need == 0 || e - p >= need) return false;
  const unsigned char* q = p + 1;
  while (q < e && IsContinuation(*q)) ++q;
  if (q != e) return false;
  partial_len = int(e - p);
  for (int i = 0; i < partial_len; ++i) partial[i] = p[i];
  return true;
}

}  // namespace kelimora::utf8_bytes
