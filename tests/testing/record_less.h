// The order every sort must give, written the plain way, to check them by:
// a < b at the first differing byte by unsigned value, or when a is a
// proper beginning of b.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "entries/entry_list.h"

namespace kelimora {

inline bool RecordLess(const RecordView& a, const RecordView& b) {
  // memcmp compares unsigned bytes.
  auto less = [](std::string_view x, std::string_view y) {
    const size_t n = std::min(x.size(), y.size());
    int c = n > 0 ? std::memcmp(x.data(), y.data(), n) : 0;
    return c != 0 ? c < 0 : x.size() < y.size();
  };
  if (a.head() != b.head()) return less(a.head(), b.head());
  return less(a.tail(), b.tail());
}

}  // namespace kelimora
