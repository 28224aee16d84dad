// References in natural order: a reference key whose runs of digits are
// written so that plain byte order compares them as numbers (4 < 8 < 36,
// 12/3 < 12/10, 15 < 15a < 15b < 16), and read back as written.
//
// A run of digits becomes: the count of its digits from the first that is
// not a leading zero (a run of zeros only keeps its last zero), those
// digits, then the count of its leading zeros. A count under 15 is one
// byte, '0' + count; a larger one is '?' and three digits. So a longer
// number sorts after a shorter one, numbers of one length by their digits,
// and one value written with more leading zeros after it written with
// fewer (7 < 07 < 007): the order is total, and every byte that begins a
// run lies between '/' and '@', where digits lie among the other bytes of
// a key. The bytes ':' to '?' never occur in a key otherwise, and no
// substitute of the sort-key codec begins with one, so the form survives
// the codec both ways.
#pragma once

#include <cstring>
#include <string_view>

namespace kelimora {
namespace natural {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends a count; false when it does not fit.
inline bool PutCount(char* out, int& n, int cap, int count) {
  if (count < 15) {
    if (n + 1 > cap) return false;
    out[n++] = char('0' + count);
    return true;
  }
  if (n + 4 > cap) return false;
  out[n++] = '?';
  out[n++] = char('0' + count / 100 % 10);
  out[n++] = char('0' + count / 10 % 10);
  out[n++] = char('0' + count % 10);
  return true;
}

// The natural form of `in` into out (room for cap bytes); returns its
// length. A form that does not fit is cut at cap bytes.
inline int Encode(std::string_view in, char* out, int cap) {
  int n = 0;
  size_t k = 0;
  while (k < in.size()) {
    if (!IsDigit(in[k])) {
      if (n == cap) return n;
      out[n++] = in[k++];
      continue;
    }
    size_t end = k;
    while (end < in.size() && IsDigit(in[end])) ++end;
    size_t first = k;
    while (first + 1 < end && in[first] == '0') ++first;
    const int digits = int(end - first), zeros = int(first - k);
    if (!PutCount(out, n, cap, digits)) return n;
    const int fit = digits < cap - n ? digits : cap - n;
    std::memcpy(out + n, in.data() + first, size_t(fit));
    n += fit;
    if (fit < digits || !PutCount(out, n, cap, zeros)) return n;
    k = end;
  }
  return n;
}

// The natural form of a line number (1 and more).
inline int EncodeNumber(long long number, char* out) {
  char digits[24];
  int k = sizeof(digits);
  do {
    digits[--k] = char('0' + number % 10);
    number /= 10;
  } while (number > 0);
  int n = 0;
  PutCount(out, n, 32, int(sizeof(digits)) - k);
  std::memcpy(out + n, digits + k, sizeof(digits) - size_t(k));
  n += int(sizeof(digits)) - k;
  out[n++] = '0';
  return n;
}

inline bool IsCountByte(char c) { return c >= '0' && c <= '?'; }

// Reads a count at in[k]; -1 when the form was cut inside it.
inline int TakeCount(std::string_view in, size_t& k) {
  if (k >= in.size()) return -1;
  const char c = in[k++];
  if (c != '?') return c - '0';
  if (k + 3 > in.size()) {
    k = in.size();
    return -1;
  }
  const int count = (in[k] - '0') * 100 + (in[k + 1] - '0') * 10 + (in[k + 2] - '0');
  k += 3;
  return count;
}

// The reference as written, from its natural form, into out (room for
// cap bytes); returns its length. A form cut short (the list's slot ends
// in it) gives the digits it still holds.
inline int Decode(std::string_view in, char* out, int cap) {
  int n = 0;
  size_t k = 0;
  auto put = [&](char c) {
    if (n < cap) out[n++] = c;
  };
  while (k < in.size()) {
    if (!IsCountByte(in[k])) {
      put(in[k++]);
      continue;
    }
    const int digits = TakeCount(in, k);
    if (digits < 0) break;
    const size_t from = k;
    size_t end = k;
    while (end < in.size() && end - from < size_t(digits) && IsDigit(in[end])) ++end;
    k = end;
    int zeros = 0;
    if (end - from == size_t(digits)) zeros = TakeCount(in, k);
    for (int z = 0; z < zeros; ++z) put('0');
    for (size_t d = from; d < end; ++d) put(in[d]);
  }
  return n;
}

}  // namespace natural
}  // namespace kelimora
