#include "index/sorter.h"

#include <cstring>
#include <vector>

#include "index/progress.h"

namespace kelimora {

bool SlotLess(const Slot& a, const Slot& b) {
  int n = a.len < b.len ? a.len : b.len;
  int c = std::memcmp(a.s, b.s, size_t(n));
  return c < 0 || (c == 0 && a.len < b.len);
}

namespace {

// a < b for the records two entries stand for. The entries' bytes decide
// almost always: they hold the first 27 bytes zero-padded, so when those
// agree and one record is no longer than 27 bytes, the shorter record is
// the beginning of the other. Only two longer records with the same 27
// first bytes are compared in the arena.
struct EntryLess {
  const EntryList& list;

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

  bool operator()(const SortEntry& a, const SortEntry& b) const {
    uint64_t x = Bytes8(a, 0), y = Bytes8(b, 0);
    if (x != y) return x < y;
    x = Bytes8(a, 8);
    y = Bytes8(b, 8);
    if (x != y) return x < y;
    x = Bytes8(a, 16);
    y = Bytes8(b, 16);
    if (x != y) return x < y;
    x = Bytes3(a);
    y = Bytes3(b);
    if (x != y) return x < y;
    if (!a.is_long() || !b.is_long()) return a.len < b.len;
    return SlotLess(list.SlotOf(a), list.SlotOf(b));
  }
};

}  // namespace

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");

  SortEntry* E = A.entries();
  const EntryLess less{A};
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
    const SortEntry X = E[(S + R) / 2];
    do {
      while (less(E[I], X)) ++I;
      while (less(X, E[J])) --J;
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
