#include "entries/long_ranks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "platform/way_out.h"

namespace kelimora {
namespace {

// One long record while ranking: the seven bytes of it from the current
// depth on (zero past its end) and, last, how many bytes it has from that
// depth on, 8 for 8 or more; and its place in the arena. While ranking,
// the header there holds the record's slot instead of its ordinal (which
// waits in the entry), so that nearly everything ranking reads of a
// record lies in one place.
struct Item {
  uint32_t hi, lo;
  uint32_t place;

  bool KeyBelow(const Item& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
  bool SameKey(const Item& o) const { return hi == o.hi && lo == o.lo; }
  bool Ended() const { return (lo & 0xFF) < 8; }
};
static_assert(sizeof(Item) == 12);

constexpr int kStep = 7;  // record bytes a key holds
constexpr size_t kTwoThreadsFrom = size_t(1) << 16;  // long records worth a second thread

class Ranker {
 public:
  Ranker(const EntryList& list, Item* items, uint8_t* starts) : list_(list), items_(items), starts_(starts) {}

  // Sorts items[b, e), whose records agree on their first `depth` bytes,
  // into the order of their bytes, and marks where each run of equal
  // records starts.
  void Sort(size_t b, size_t e, int depth) {
    while (e - b >= 2) {
      depth = ByKey(b, e, depth);
      const Run big = Runs(b, e, depth);
      b = big.b, e = big.e, depth += kStep;
    }
  }

  // The same on two threads: the runs after the first sorting by key are
  // shared out between them (they touch disjoint items, and marks are a
  // byte an item).
  void SortOnTwo(size_t b, size_t e) {
    if (e - b < 2) return;
    const int depth = ByKey(b, e, 0);
    size_t m = b + (e - b) / 2;  // the start of the run that holds the middle
    while (m > b && items_[m].SameKey(items_[m - 1])) --m;
    auto part = [this, depth](size_t from, size_t to) {
      const Run big = Runs(from, to, depth);
      Sort(big.b, big.e, depth + kStep);
    };
    std::thread other;
    try {
      other = way_out::HelperThread([&part, m, e] { part(m, e); });
    } catch (const std::system_error&) {
      part(b, e);
      return;
    }
    part(b, m);
    other.join();
  }

  void Mark(size_t k) { starts_[k] = 1; }

 private:
  struct Run {
    size_t b, e;
  };

  // Moves depth on past what all of items[b, e) share, and sorts them by
  // their keys there; returns the new depth.
  int ByKey(size_t b, size_t e, int depth) {
    depth = CommonPrefix(b, e, depth);
    bool in_order = true;
    for (size_t k = b; k < e; ++k) {
      Ahead(k, e, depth);
      SetKey(items_[k], depth);
      in_order = in_order && (k == b || !Below(items_[k], items_[k - 1]));
    }
    if (!in_order) SortByKey(b, e);
    return depth;
  }

  // Runs of equal keys in items[b, e), sorted by key: each starts a run of
  // records that may be equal; those that go on are sorted by their next
  // bytes. A short run is sorted at once by whole comparisons (its records
  // asked for ahead across runs), the others recursively but for the
  // largest, which is returned (empty: none goes on).
  Run Runs(size_t b, size_t e, int depth) {
    Run big{b, b};
    size_t asked = b;
    for (size_t r = b; r < e;) {
      size_t q = r + 1;
      while (q < e && items_[q].SameKey(items_[r])) ++q;
      Mark(r);
      if (q - r > 1 && !items_[r].Ended()) {
        for (; asked < e && asked < q + kAhead; ++asked) Ask(asked, depth + kStep);
        if (q - r <= kShortRun) {
          SortShortRun(r, q, depth + kStep);
        } else if (q - r > big.e - big.b) {
          if (big.e - big.b > 1) Sort(big.b, big.e, depth + kStep);
          big = {r, q};
        } else {
          Sort(r, q, depth + kStep);
        }
      }
      r = q;
    }
    return big;
  }

  // Key order; within a run of equal keys, the order of the arena: the
  // next reading of the run's records goes forward through memory.
  static bool Below(const Item& x, const Item& y) { return x.KeyBelow(y) || (x.SameKey(y) && x.place < y.place); }

  static constexpr size_t kShortRun = 16;
  // Runs shorter than this are sorted by comparisons, not by key bytes.
  static constexpr size_t kRadixRun = 2048;

  static unsigned KeyByte(const Item& it, int byte) {
    return (byte < 4 ? it.hi >> (24 - 8 * byte) : it.lo >> (24 - 8 * (byte - 4))) & 0xFF;
  }

  // By the keys' bytes from `byte` on, most significant first: into 256
  // runs in place by one byte, then each run by the next; small runs by
  // comparisons.
  void SortByKey(size_t b, size_t e, int byte = 0) {
    if (e - b < kRadixRun || byte == 8) {
      std::sort(items_ + b, items_ + e, Below);
      return;
    }
    size_t count[256] = {}, next[256], end[256];
    for (size_t k = b; k < e; ++k) ++count[KeyByte(items_[k], byte)];
    size_t at = b;
    for (int v = 0; v < 256; ++v) {
      next[v] = at;
      at += count[v];
      end[v] = at;
    }
    for (unsigned v = 0; v < 256; ++v) {
      while (next[v] < end[v]) {
        Item it = items_[next[v]];
        unsigned w = KeyByte(it, byte);
        while (w != v) {  // carry it to its run, taking what was there
          std::swap(it, items_[next[w]++]);
          w = KeyByte(it, byte);
        }
        items_[next[v]++] = it;
      }
    }
    size_t from = b;
    for (int v = 0; v < 256; from = end[v], ++v)
      if (end[v] - from > 1) SortByKey(from, end[v], byte + 1);
  }

  // A long record as ranking reads it.
  struct Rec {
    int len;
    const char* tail;  // bytes 27 on
    uint32_t place;
  };
  Rec At(uint32_t place) const { return {int(list_.Header(place) >> 24), list_.TailAt(place), place}; }
  // The record's first 27 bytes, in its entry.
  const char* Head(const Rec& r) const {
    return list_.entries()[list_.Header(r.place) & EntryList::kOrdinalMask].s;
  }
  char Byte(const Rec& r, int at) const { return at < SortEntry::kInline ? Head(r)[at] : r.tail[at - SortEntry::kInline]; }

  // <0, 0 or >0 as record a sorts before, with or after record b, which
  // agree on their first `depth` bytes.
  int CompareFrom(const Rec& a, const Rec& b, int depth) const {
    const int n = std::min(a.len, b.len);
    int at = depth;
    for (; at < n && at < SortEntry::kInline; ++at)
      if (Byte(a, at) != Byte(b, at)) return int(uint8_t(Byte(a, at))) - int(uint8_t(Byte(b, at)));
    if (at < n) {
      int c = std::memcmp(a.tail + (at - SortEntry::kInline), b.tail + (at - SortEntry::kInline), size_t(n - at));
      if (c != 0) return c;
    }
    return a.len - b.len;
  }

  // Sorts a short run whose records agree on their first `depth` bytes by
  // whole comparisons (insertion), and marks where equal records start.
  void SortShortRun(size_t b, size_t e, int depth) {
    for (size_t k = b + 1; k < e; ++k) {
      const Item it = items_[k];
      const Rec r = At(it.place);
      size_t j = k;
      while (j > b && CompareFrom(r, At(items_[j - 1].place), depth) < 0) {
        items_[j] = items_[j - 1];
        --j;
      }
      items_[j] = it;
    }
    for (size_t k = b + 1; k < e; ++k)
      if (CompareFrom(At(items_[k - 1].place), At(items_[k].place), depth) != 0) Mark(k);
  }

  // Once a run's records lie apart in memory, nearly every one is a cache
  // miss: the processor is asked for them well ahead, the header and the
  // bytes at the depth.
  void Ahead(size_t k, size_t e, int depth) const {
    if (k + kAhead < e) Ask(k + kAhead, depth);
  }
  void Ask(size_t k, int depth) const {
    const char* tail = list_.TailAt(items_[k].place);
    __builtin_prefetch(tail - 4);
    if (depth >= SortEntry::kInline + kTailOnHeaderLine) __builtin_prefetch(tail + (depth - SortEntry::kInline));
  }
  static constexpr size_t kAhead = 24;
  // The bytes of a tail that come with its header's cache line (64 bytes
  // from the header, less a margin for a header not on a line's start):
  // a comparison deeper than these needs a line of its own.
  static constexpr int kTailOnHeaderLine = 56;

  // The first place, from depth on, where some record of items[b, e)
  // differs from the first or ends.
  int CommonPrefix(size_t b, size_t e, int depth) {
    const Rec first = At(items_[b].place);
    const char* first_head = Head(first);
    int common = first.len;
    for (size_t k = b + 1; k < e && common > depth; ++k) {
      Ahead(k, e, depth);
      const Rec r = At(items_[k].place);
      const int n = std::min(common, r.len);
      int at = depth;
      if (at < SortEntry::kInline) {  // in the entries' 27 bytes
        const char* h = Head(r);
        const int m = std::min(n, SortEntry::kInline);
        while (at + 8 <= m && std::memcmp(first_head + at, h + at, 8) == 0) at += 8;
        while (at < m && first_head[at] == h[at]) ++at;
      }
      if (at >= SortEntry::kInline && at < n) {
        const char* a = first.tail - SortEntry::kInline;
        const char* t = r.tail - SortEntry::kInline;
        while (at + 8 <= n && std::memcmp(a + at, t + at, 8) == 0) at += 8;
        while (at < n && a[at] == t[at]) ++at;
      }
      common = at;
    }
    return common;
  }

  void SetKey(Item& it, int depth) const {
    const Rec r = At(it.place);
    unsigned char k[8] = {};
    const int left = r.len - depth;
    const int n = std::min(left, kStep);
    if (depth >= SortEntry::kInline) {
      if (n > 0) std::memcpy(k, r.tail + (depth - SortEntry::kInline), size_t(n));
    } else {
      for (int i = 0; i < n; ++i) k[i] = uint8_t(Byte(r, depth + i));
    }
    k[7] = uint8_t(std::min(left, 8));
    it.hi = uint32_t(k[0]) << 24 | uint32_t(k[1]) << 16 | uint32_t(k[2]) << 8 | k[3];
    it.lo = uint32_t(k[4]) << 24 | uint32_t(k[5]) << 16 | uint32_t(k[6]) << 8 | k[7];
  }

  const EntryList& list_;
  Item* items_;
  uint8_t* starts_;
};

}  // namespace

LongRanks::~LongRanks() { Free(); }

void LongRanks::Free() {
  memory_.reset();
  places_ = nullptr;
}

bool LongRanks::Rank(EntryList& list, int32_t lo, int32_t hi, bool two_threads) {
  Free();
  // Worth it when a good share of the long records met their first 27
  // bytes again while they were stored.
  if ((list.long_records() < 2 || list.shared_heads() < list.long_records() / 8)) return false;
  SortEntry* E = list.entries();
  size_t n = 0;
  for (int32_t i = lo; i <= hi; ++i) n += E[i].is_long();
  if (n < 2) return false;
  const size_t need = n * (sizeof(Item) + 1);  // the items, and a mark each
  // Ranks are worth their memory only within the run's peak: what a full
  // list of records of the longest length takes, and a margin.
  constexpr size_t kFullSlotBytes = kRecordCapacity + 1, kMarginBytes = size_t(56) << 20;
  const size_t budget = size_t(list.slots()) * kFullSlotBytes + kMarginBytes;
  if (list.bytes_in_use(hi) + need > budget) return false;

  try {
    memory_ = std::make_unique<LargeRegion>(need);
  } catch (const std::bad_alloc&) {
    return false;
  }
  char* const mem = memory_->data();
  memory_->BackTo(mem + need);  // all of it is written at once
  Item* items = reinterpret_cast<Item*>(mem);
  uint8_t* starts = reinterpret_cast<uint8_t*>(items + n);
  // Each long record's header takes its slot; its ordinal waits in the
  // entry meanwhile.
  size_t k = 0;
  for (int32_t i = lo; i <= hi; ++i) {
    SortEntry& e = E[i];
    if (!e.is_long()) continue;
    const uint32_t place = e.x, header = list.Header(place);
    e.x = header & EntryList::kOrdinalMask;
    list.SetHeader(place, (header & ~EntryList::kOrdinalMask) | uint32_t(i));
    items[k++].place = place;
  }

  Ranker ranker(list, items, starts);
  ranker.Mark(0);
  if (two_threads && n >= kTwoThreadsFrom) {
    ranker.SortOnTwo(0, n);
  } else {
    ranker.Sort(0, n, 0);
  }

  // Each long entry takes the rank of the first of its run of equal
  // records, and its header its ordinal back; the places, in rank order,
  // take the items' room (place u overwrites bytes of item u / 3, already
  // read).
  places_ = reinterpret_cast<uint32_t*>(mem);
  uint32_t rank = 0;
  for (size_t u = 0; u < n; ++u) {
    // The header kHeadersAhead ahead, and the entry it names
    // kEntriesAhead ahead, so that both are in the cache when reached.
    constexpr size_t kHeadersAhead = 32, kEntriesAhead = 16;
    if (u + kHeadersAhead < n) __builtin_prefetch(list.TailAt(items[u + kHeadersAhead].place) - 4);
    if (u + kEntriesAhead < n)
      __builtin_prefetch(&E[list.Header(items[u + kEntriesAhead].place) & EntryList::kOrdinalMask], 1);
    if (starts[u]) rank = uint32_t(u);
    const uint32_t place = items[u].place, header = list.Header(place);
    SortEntry& e = E[header & EntryList::kOrdinalMask];
    list.SetHeader(place, (header & ~EntryList::kOrdinalMask) | e.x);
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
    if (i + 16 <= hi && E[i + 16].is_long()) __builtin_prefetch(&places_[E[i + 16].x]);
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
