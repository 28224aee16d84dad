// References in natural order: a reference key whose runs of digits are
// written so that plain byte order compares them as numbers (4 < 8 < 36,
// 12/3 < 12/10, 15 < 15a < 15b < 16), and read back as written.
//
// A run of digits becomes the count of its digits from the first that is
// not a leading zero (a run of zeros only keeps its last zero), then those
// digits: a longer number sorts after a shorter one, numbers of one length
// by their digits. A count under 15 is one byte, '0' + count; a larger one
// is '?' and three digits. Every byte that begins a run lies between '/'
// and '@', where digits lie among the other bytes of a key.
//
// The zeros that lead the whole reference are not kept: the index never
// shows them, and zero-padded numbers (0000123) give forms no longer
// than themselves. The leading zeros of a later run come last, so that
// they only decide between references equal in every value (12/3 <
// 12/03 < 12/3a): when such a run had any, '!' and the count of each
// run's leading zeros, in order, end the form. '!' is lower than every
// other byte of a key, so a reference that ends there sorts before its
// longer continuations. Neither '!' nor the
// bytes ':' to '?' occur in a key otherwise, and no substitute of the
// sort-key codec holds one, so the form survives the codec both ways.
#pragma once

#include <cstddef>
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
  int zeros[128];  // a token of 255 bytes has at most 128 runs
  int runs = 0;
  bool any_zeros = false;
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
    const int digits = int(end - first);
    if (!PutCount(out, n, cap, digits)) return n;
    const int fit = digits < cap - n ? digits : cap - n;
    std::memcpy(out + n, in.data() + first, size_t(fit));
    n += fit;
    if (fit < digits) return n;
    const int leading = k == 0 ? 0 : int(first - k);  // the reference's own leading zeros go
    if (runs < 128) zeros[runs++] = leading;
    any_zeros |= leading > 0;
    k = end;
  }
  if (!any_zeros) return n;
  if (n == cap) return n;
  out[n++] = '!';
  for (int r = 0; r < runs; ++r)
    if (!PutCount(out, n, cap, zeros[r])) return n;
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
  return n + int(sizeof(digits)) - k;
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

// The reference as written, but for the zeros that led it, from its
// natural form, into out (room for cap bytes); returns its length. A form cut short (the list's slot ends
// in it) gives what it still holds: the digits, without the leading
// zeros the cut took.
inline int Decode(std::string_view form, char* out, int cap) {
  const size_t mark = form.find('!');
  const std::string_view in = form.substr(0, mark);
  std::string_view tail = mark == std::string_view::npos ? std::string_view() : form.substr(mark + 1);
  size_t t = 0;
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
    const int zeros = TakeCount(tail, t);
    for (int z = 0; z < zeros; ++z) put('0');
    for (size_t d = from; d < end; ++d) put(in[d]);
  }
  return n;
}

// The reference as the index shows it: as written, without its leading
// zeros. A form of one run of digits and nothing else, what plain numbers
// give, shows its digits as they stand in it; any other is read back
// into out (room for cap bytes).
inline std::string_view Shown(std::string_view form, char* out, int cap) {
  if (form.size() >= 2) {
    const unsigned digits = unsigned(form[0] - '0');
    const size_t end = 1 + size_t(digits);
    if (digits - 1 < 14 && (form.size() == end || (form.size() == end + 2 && form[end] == '!')))
      return form.substr(1, digits);
  }
  std::string_view ref(out, size_t(Decode(form, out, cap)));
  size_t k = 0;
  while (ref.size() - k > 1 && ref[k] == '0') ++k;
  return ref.substr(k);
}

}  // namespace natural
}  // namespace kelimora
