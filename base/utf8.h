// UTF-8, the one notion of it the programs have: a well-formed sequence is
// the shortest form of a character from U+0000 to U+10FFFF that is not a
// surrogate (RFC 3629). Everything else (a stray byte, an overlong form,
// a surrogate, a sequence cut short) is no character; what becomes of such
// bytes is each reader's own rule.
//
// The byte-level helpers serve the two that read texts a byte at a time,
// the rule that tells a text's encoding and the decoder; Decode and Append
// serve everyone else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelimora::utf8 {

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

// The character of the well-formed sequence at p (n bytes there): its
// length in bytes, with c set; 0 when p does not begin one.
inline int Decode(const unsigned char* p, size_t n, char32_t& c) {
  if (n == 0) return 0;
  if (p[0] < 0x80) {
    c = p[0];
    return 1;
  }
  const int len = SequenceLength(p[0]);
  if (len == 0 || n < size_t(len)) return 0;
  char32_t v = p[0] & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if (!IsContinuation(p[k])) return 0;
    v = (v << 6) | (p[k] & 0x3F);
  }
  // The lead bytes C0, C1 and above F4 are already refused; what is left
  // of overlong forms, surrogates and the range is told by the value.
  if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  c = v;
  return len;
}

// Appends the UTF-8 form of c (a character from U+0000 to U+10FFFF).
inline void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace kelimora::utf8
