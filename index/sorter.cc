#include "index/sorter.h"

#include <cstring>
#include <vector>

#include "index/progress.h"

namespace kelimora {

namespace {

// <0, 0 or >0 as a sorts before, with or after b, comparing from byte
// `from` on (the bytes before it are known to agree).
int SlotCompare(const Slot& a, const Slot& b, int from = 0) {
  int n = a.len < b.len ? a.len : b.len;
  int c = n > from ? std::memcmp(a.s + from, b.s + from, size_t(n - from)) : 0;
  return c != 0 ? c : int(a.len) - int(b.len);
}

}  // namespace

bool SlotLess(const Slot& a, const Slot& b) { return SlotCompare(a, b) < 0; }

namespace {

// The pivot of one partition step, with its bytes read once: entries are
// compared against it as zero-padded byte strings. Its first 27 bytes
// decide almost always; when they agree and one record is no longer than
// 27 bytes, the shorter record is the beginning of the other. Only two
// longer records with the same 27 first bytes are compared in the arena.
class Pivot {
 public:
  Pivot(const EntryList& list, const SortEntry& x)
      : list_(list), x_(x), b0_(Bytes8(x, 0)), b1_(Bytes8(x, 8)), b2_(Bytes8(x, 16)), b3_(Bytes3(x)) {}

  // entry < pivot
  bool Above(const SortEntry& e) const { return Compare(e) < 0; }
  // pivot < entry
  bool Below(const SortEntry& e) const { return Compare(e) > 0; }

 private:
  static uint64_t Bytes8(const SortEntry& e, int at) {
    uint64_t v;
    std::memcpy(&v, e.s + at, 8);
    return __builtin_bswap64(v);
  }
  // Bytes 24 to 26; the fourth byte loaded is the first of `off`.
  static uint32_t Bytes3(const SortEntry& e) {
    uint32_t v;
    std::memcpy(&v, e.s + 24, 4);
    return __builtin_bswap32(v) >> 8;
  }
  static int Sign(uint64_t a, uint64_t b) { return a < b ? -1 : 1; }

  // <0, 0 or >0 as e sorts before, with or after the pivot.
  int Compare(const SortEntry& e) const {
    uint64_t v = Bytes8(e, 0);
    if (v != b0_) return Sign(v, b0_);
    v = Bytes8(e, 8);
    if (v != b1_) return Sign(v, b1_);
    v = Bytes8(e, 16);
    if (v != b2_) return Sign(v, b2_);
    v = Bytes3(e);
    if (v != b3_) return Sign(v, b3_);
    if (!e.is_long() || !x_.is_long()) return int(e.len) - int(x_.len);
    return SlotCompare(list_.SlotOf(e), list_.SlotOf(x_), SortEntry::kInline);
  }

  const EntryList& list_;
  const SortEntry x_;
  const uint64_t b0_, b1_, b2_;
  const uint32_t b3_;
};

}  // namespace

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");

  SortEntry* E = A.entries();
  // SORT(S, R) partitions, sorts its left part, draws its cell, then sorts
  // its right part. The recursion is unrolled: the right part of every call
  // whose left part is being sorted waits on this stack with the call's I,
  // so cells come in the order of the recursive form at any depth.
  struct Pending {
    int32_t I, R;
  };
  std::vector<Pending> waiting;
  const long long total = run.N;
  int32_t S = LO, R = HI;
  for (;;) {
    int32_t I = S, J = R;
    // The pivot is held as a copy: a short record is in the entry, and a
    // long one stays where it is in the arena while entries move.
    const Pivot X(A, E[(S + R) / 2]);
    do {
      while (X.Above(E[I])) ++I;
      while (X.Below(E[J])) --J;
      if (I <= J) {
        const SortEntry Y = E[I];
        E[I] = E[J];
        E[J] = Y;
        ++I;
        --J;
      }
    } while (I <= J);

    if (S < J) {  // the left part first; this call goes on after it
      waiting.push_back({I, R});
      R = J;
      continue;
    }
    for (;;) {
      run.M = ProgressOffset(I, total);
      DrawProgressCell(con, run.M);
      if (I < R) break;  // the right part is the next call
      if (waiting.empty()) {
        DrawBar(con, run);
        return;
      }
      I = waiting.back().I;
      R = waiting.back().R;
      waiting.pop_back();
    }
    S = I;
  }
}

}  // namespace kelimora
