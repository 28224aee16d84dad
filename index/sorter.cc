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

// Copies only the bytes in use.
inline void CopySlot(Slot& to, const Slot& from) {
  std::memcpy(&to, &from, size_t(from.len) + 1);
}

inline void Exchange(Slot& a, Slot& b) {
  Slot Y;
  CopySlot(Y, a);
  CopySlot(a, b);
  CopySlot(b, Y);
}

}  // namespace

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");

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
    Slot X;
    CopySlot(X, A[(S + R) / 2]);
    do {
      while (SlotLess(A[I], X)) ++I;
      while (SlotLess(X, A[J])) --J;
      if (I <= J) {
        Exchange(A[I], A[J]);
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
