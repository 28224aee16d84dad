#include "index/long_ranks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kelimora {
namespace {

// One long record while ranking: the seven bytes of it from the current
// depth on (zero past its end) and, last, how many bytes it has from that
// depth on, 8 for 8 or more; and its slot.
struct Item {
  uint32_t hi, lo;
  uint32_t slot;

  bool KeyBelow(const Item& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
  bool SameKey(const Item& o) const { return hi == o.hi && lo == o.lo; }
  bool Ended() const { return (lo & 0xFF) < 8; }
};
static_assert(sizeof(Item) == 12);

constexpr int kStep = 7;  // record bytes a key holds

// A record's bytes, contiguous: its entry's 27 then its tail.
struct Bytes {
  alignas(32) char s[SortEntry::kInline + 128];
  int len;

  void Load(const EntryList& list, const SortEntry& e) {
    std::memcpy(s, e.s, SortEntry::kInline);
    len = e.len;
    std::memcpy(s + SortEntry::kInline, list.Tail(e), 96);  // the arena has room past a tail
  }
};

class Ranker {
 public:
  Ranker(const EntryList& list, Item* items, uint8_t* starts) : list_(list), items_(items), starts_(starts) {}

  // Sorts items[b, e), whose records agree on their first `depth` bytes,
  // into the order of their bytes, and marks where each run of equal
  // records starts.
  void Sort(size_t b, size_t e, int depth) {
    for (;;) {
      if (e - b < 2) return;
      depth = CommonPrefix(b, e, depth);
      for (size_t k = b; k < e; ++k) SetKey(items_[k], depth);
      std::sort(items_ + b, items_ + e, [](const Item& x, const Item& y) {
        return x.KeyBelow(y) || (x.SameKey(y) && x.slot < y.slot);  // arena order within a run
      });
      // Runs of equal keys: each starts a run of records that may be
      // equal; those that go on are sorted by their next bytes. The
      // largest is handled here, the others recursively.
      size_t big_b = b, big_e = b;
      for (size_t r = b; r < e;) {
        size_t q = r + 1;
        while (q < e && items_[q].SameKey(items_[r])) ++q;
        Mark(r);
        if (q - r > 1 && !items_[r].Ended()) {
          if (q - r > big_e - big_b) {
            if (big_e - big_b > 1) Sort(big_b, big_e, depth + kStep);
            big_b = r, big_e = q;
          } else {
            Sort(r, q, depth + kStep);
          }
        }
        r = q;
      }
      if (big_e - big_b < 2) return;
      b = big_b, e = big_e, depth += kStep;
    }
  }

  void Mark(size_t k) { starts_[k / 8] |= uint8_t(1u << (k % 8)); }

 private:
  const SortEntry& Entry(const Item& it) const { return list_.entries()[it.slot]; }

  // The first place, from depth on, where some record of items[b, e)
  // differs from the first or ends.
  int CommonPrefix(size_t b, size_t e, int depth) {
    Bytes first;
    first.Load(list_, Entry(items_[b]));
    int common = first.len;
    for (size_t k = b + 1; k < e && common > depth; ++k) {
      Bytes r;
      r.Load(list_, Entry(items_[k]));
      int n = std::min(common, r.len);
      int at = depth;
      while (at + 8 <= n && std::memcmp(first.s + at, r.s + at, 8) == 0) at += 8;
      while (at < n && first.s[at] == r.s[at]) ++at;
      common = at;
    }
    return common;
  }

  void SetKey(Item& it, int depth) {
    const SortEntry& e = Entry(it);
    Bytes r;
    r.Load(list_, e);
    unsigned char k[8] = {};
    const int left = r.len - depth;
    const int n = std::min(left, kStep);
    if (n > 0) std::memcpy(k, r.s + depth, size_t(n));
    k[7] = uint8_t(std::min(left, 8));
    it.hi = uint32_t(k[0]) << 24 | uint32_t(k[1]) << 16 | uint32_t(k[2]) << 8 | k[3];
    it.lo = uint32_t(k[4]) << 24 | uint32_t(k[5]) << 16 | uint32_t(k[6]) << 8 | k[7];
  }

  const EntryList& list_;
  Item* items_;
  uint8_t* starts_;
};

void* Map(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

LongRanks::~LongRanks() { Free(); }

void LongRanks::Free() {
  if (places_ != nullptr) munmap(places_, bytes_);
  places_ = nullptr;
  bytes_ = 0;
}

bool LongRanks::Rank(EntryList& list, int32_t lo, int32_t hi, bool force) {
  Free();
  SortEntry* E = list.entries();
  size_t n = 0;
  for (int32_t i = lo; i <= hi; ++i) n += E[i].is_long();
  if (n < 2) return false;
  // Worth it when a good share of the long records met their first 27
  // bytes again while they were stored.
  if (!force && list.shared_heads() < list.long_records() / 8) return false;
  const size_t starts_bytes = (n + 7) / 8;
  const size_t need = n * sizeof(Item) + starts_bytes;
  const size_t budget = size_t(list.slots()) * 121 + (size_t(56) << 20);
  if (list.bytes_in_use(hi) + need > budget) return false;

  bytes_ = need;
  void* mem = Map(bytes_);
  if (mem == nullptr) {
    bytes_ = 0;
    return false;
  }
  Item* items = static_cast<Item*>(mem);
  uint8_t* starts = reinterpret_cast<uint8_t*>(items + n);
  size_t k = 0;
  for (int32_t i = lo; i <= hi; ++i)
    if (E[i].is_long()) items[k++].slot = uint32_t(i);

  Ranker ranker(list, items, starts);
  ranker.Mark(0);
  ranker.Sort(0, n, 0);

  // Each long entry takes the rank of the first of its run of equal
  // records; the places, in rank order, take the items' room (place u
  // overwrites bytes of item u / 3, already read).
  places_ = static_cast<uint32_t*>(mem);
  uint32_t rank = 0;
  for (size_t u = 0; u < n; ++u) {
    if (starts[u / 8] & (1u << (u % 8))) rank = uint32_t(u);
    SortEntry& e = E[items[u].slot];
    const uint32_t place = e.x;
    e.x = rank;
    places_[u] = place;
  }
  return true;
}

void LongRanks::Restore(EntryList& list, int32_t lo, int32_t hi) {
  if (places_ == nullptr) return;
  SortEntry* E = list.entries();
  SortEntry before{};  // the long record before, as sorted (with its rank)
  bool any = false;
  uint32_t k = 0;
  for (int32_t i = lo; i <= hi; ++i) {
    SortEntry& e = E[i];
    if (!e.is_long()) continue;
    k = any && std::memcmp(&before, &e, sizeof e) == 0 ? k + 1 : 0;
    before = e;
    any = true;
    e.x = places_[e.x + k];
  }
  Free();
}

}  // namespace kelimora
