#include "entries/quick_sort.h"

#include <vector>

#include "entries/long_ranks.h"
#include "entries/record_order.h"

namespace kelimora {
namespace {

// The partition steps of SORT(LO, HI). The recursion is unrolled:
// SORT(S, R) partitions, sorts its left part, ends its step, then sorts
// its right part; the right part of every call whose left part is being
// sorted waits on a stack with the call's I, so steps end in the order of
// the recursive form at any depth.
template <bool kRanked>
void SortSteps(EntryList& A, int32_t LO, int32_t HI, SortStep step, void* ctx) {
  SortEntry* E = A.entries();
  struct Pending {
    int32_t I, R;
  };
  std::vector<Pending> waiting;
  int32_t S = LO, R = HI;
  for (;;) {
    int32_t I = S, J = R;
    // The pivot is held as a copy.
    const Pivot<kRanked> X(A, E[(S + R) / 2]);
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
      step(ctx, I);
      if (I < R) break;  // the right part is the next call
      if (waiting.empty()) return;
      I = waiting.back().I;
      R = waiting.back().R;
      waiting.pop_back();
    }
    S = I;
  }
}

}  // namespace

void QuickSort(EntryList& A, int32_t LO, int32_t HI, SortStep step, void* ctx) {
  // Ranks change no comparison's outcome, so the partition steps are those
  // of the records' bytes.
  LongRanks ranks;
  if (ranks.Rank(A, LO, HI)) {
    SortSteps<true>(A, LO, HI, step, ctx);
    ranks.Restore(A, LO, HI);
  } else {
    SortSteps<false>(A, LO, HI, step, ctx);
  }
}

}  // namespace kelimora
