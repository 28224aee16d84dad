// Fixed-capacity byte strings: the working strings of every stage. They
// never allocate; a value longer than the capacity keeps its first bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelimora {

template <int Capacity>
struct ShortString {
  static constexpr int kCapacity = Capacity;
  uint8_t len = 0;
  char s[Capacity];

  ShortString() = default;
  // Copies only the bytes in use: these strings are copied per token.
  ShortString(const ShortString& o) : len(o.len) { std::memcpy(s, o.s, len); }
  ShortString& operator=(const ShortString& o) {
    len = o.len;
    std::memcpy(s, o.s, len);
    return *this;
  }

  std::string_view view() const { return {s, len}; }
  bool empty() const { return len == 0; }
  void clear() { len = 0; }
  void assign(std::string_view v) {
    len = uint8_t(std::min<size_t>(v.size(), Capacity));
    // An empty view may carry a null pointer, which memmove must not get.
    // The view may be a part of this string itself (a cut from the front),
    // so the bytes may overlap: memmove, not memcpy.
    if (len > 0) std::memmove(s, v.data(), len);
  }
  // Appends as much of v as fits.
  void append(std::string_view v) {
    size_t n = std::min<size_t>(v.size(), size_t(Capacity - len));
    if (n == 0) return;
    std::memcpy(s + len, v.data(), n);
    len = uint8_t(len + n);
  }
  void push_back(char c) {
    if (len < Capacity) s[len++] = c;
  }
};

// A general short string: at most 255 bytes.
using Str = ShortString<255>;

}  // namespace kelimora
