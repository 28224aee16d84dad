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

// a < b for the records two entries stand for. The entries' prefixes
// decide almost always: they hold the first 27 bytes zero-padded, so when
// those agree and one record is no longer than 19 bytes, the shorter
// record is the beginning of the other. Only two longer records with the
// same 27 first bytes are compared in the arena.
struct EntryLess {
  const char* arena;

  bool operator()(const SortEntry& a, const SortEntry& b) const {
    if (a.p0 != b.p0) return a.p0 < b.p0;
    if (a.p1 != b.p1) return a.p1 < b.p1;
    if (a.p2 != b.p2) return a.p2 < b.p2;
    uint32_t la = a.len(), lb = b.len();
    constexpr uint32_t kShort = SortEntry::kPrefixBytes;
    if (a.p3 != b.p3 && (((a.p3 ^ b.p3) >> 8) != 0 || la <= kShort || lb <= kShort)) return a.p3 < b.p3;
    if (la <= kShort && lb <= kShort) return false;  // the same record
    return Rest(a, b);
  }

  bool Rest(const SortEntry& a, const SortEntry& b) const {
    const Slot& x = *reinterpret_cast<const Slot*>(arena + a.off);
    const Slot& y = *reinterpret_cast<const Slot*>(arena + b.off);
    return SlotLess(x, y);
  }
};

}  // namespace

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");

  SortEntry* E = A.entries();
  const EntryLess less{A.arena()};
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
    // The pivot is held as a copy: the entry stands for its record, which
    // stays where it is in the arena while entries move.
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
