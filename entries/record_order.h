// The order the sorts put records in: unsigned byte order, a record that
// is the beginning of another first. Entries are compared as the
// zero-padded byte strings of their first 27 bytes, eight bytes at a time;
// those decide almost always. When they agree and one record has no more
// than 27 bytes, it is the beginning of the other (or the same), so the
// lengths decide. Only two long records with the same first 27 bytes look
// further: at their tails in the arena. When the sort ranked the long
// records (see index/long_ranks.h), two long records compare by their
// ranks alone, which are in the order of their whole bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "entries/entry_list.h"

namespace kelimora {

namespace order {

inline uint64_t Bytes8(const SortEntry& e, int at) {
  uint64_t v;
  std::memcpy(&v, e.s + at, 8);
  return __builtin_bswap64(v);
}
// Bytes 24 to 26; the fourth byte loaded is the first of `x` and is
// shifted out.
inline uint32_t Bytes3(const SortEntry& e) {
  uint32_t v;
  std::memcpy(&v, e.s + 24, 4);
  return __builtin_bswap32(v) >> 8;
}
inline int Sign(uint64_t a, uint64_t b) { return a < b ? -1 : 1; }

// Two long records whose first 27 bytes agree: their tails, then their
// lengths. A record met again (the pivot's own, in every partition step)
// has its tail at the same place and is not read.
inline int CompareTails(const EntryList& list, const SortEntry& a, const SortEntry& b) {
  if (a.x == b.x) return 0;
  int n = (a.len < b.len ? a.len : b.len) - SortEntry::kInline;
  int c = std::memcmp(list.Tail(a), list.Tail(b), size_t(n));
  return c != 0 ? c : int(a.len) - int(b.len);
}

// What decides once the first 27 bytes agree.
inline int CompareAfterHeads(const EntryList& list, bool ranked, const SortEntry& a, const SortEntry& b) {
  if (!a.is_long() || !b.is_long()) return int(a.len) - int(b.len);
  if (ranked) return a.x == b.x ? 0 : Sign(a.x, b.x);
  return CompareTails(list, a, b);
}

}  // namespace order

// <0, 0 or >0 as a sorts before, with or after b.
inline int CompareEntries(const EntryList& list, bool ranked, const SortEntry& a, const SortEntry& b) {
  if (ranked && a.is_long() && b.is_long()) return a.x == b.x ? 0 : order::Sign(a.x, b.x);
  for (int at = 0; at < 24; at += 8) {
    uint64_t u = order::Bytes8(a, at), v = order::Bytes8(b, at);
    if (u != v) return order::Sign(u, v);
  }
  uint32_t u = order::Bytes3(a), v = order::Bytes3(b);
  if (u != v) return order::Sign(u, v);
  return order::CompareAfterHeads(list, ranked, a, b);
}

// The pivot of one partition step, with its bytes read once. kRanked:
// the long records hold ranks.
template <bool kRanked>
class Pivot {
 public:
  Pivot(const EntryList& list, const SortEntry& x)
      : list_(list),
        x_(x),
        b0_(order::Bytes8(x, 0)),
        b1_(order::Bytes8(x, 8)),
        b2_(order::Bytes8(x, 16)),
        b3_(order::Bytes3(x)) {}

  // entry < pivot
  bool Above(const SortEntry& e) const { return Compare(e) < 0; }
  // pivot < entry
  bool Below(const SortEntry& e) const { return Compare(e) > 0; }

  // <0, 0 or >0 as e sorts before, with or after the pivot.
  int Compare(const SortEntry& e) const {
    if (kRanked && x_.is_long() && e.is_long()) return e.x == x_.x ? 0 : order::Sign(e.x, x_.x);
    uint64_t v = order::Bytes8(e, 0);
    if (v != b0_) return order::Sign(v, b0_);
    v = order::Bytes8(e, 8);
    if (v != b1_) return order::Sign(v, b1_);
    v = order::Bytes8(e, 16);
    if (v != b2_) return order::Sign(v, b2_);
    v = order::Bytes3(e);
    if (v != b3_) return order::Sign(v, b3_);
    return order::CompareAfterHeads(list_, kRanked, e, x_);
  }

 private:
  const EntryList& list_;
  // A copy: a short record is in the entry, and a long one stays where it
  // is in the arena while entries move.
  const SortEntry x_;
  const uint64_t b0_, b1_, b2_;
  const uint32_t b3_;
};

}  // namespace kelimora
