#include "stages/sorter.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "entries/long_ranks.h"
#include "stages/progress.h"
#include "entries/record_order.h"

namespace kelimora {

bool RecordLess(const RecordView& a, const RecordView& b) {
  // memcmp compares unsigned bytes.
  auto less = [](std::string_view x, std::string_view y) {
    const size_t n = std::min(x.size(), y.size());
    int c = n > 0 ? std::memcmp(x.data(), y.data(), n) : 0;
    return c != 0 ? c < 0 : x.size() < y.size();
  };
  if (a.head() != b.head()) return less(a.head(), b.head());
  return less(a.tail(), b.tail());
}

namespace {

// The partition steps of SORT(LO, HI) and their cells. The recursion is
// unrolled: SORT(S, R) partitions, sorts its left part, draws its cell,
// then sorts its right part; the right part of every call whose left part
// is being sorted waits on a stack with the call's I, so cells come in
// the order of the recursive form at any depth.
template <bool kRanked>
void SortSteps(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  SortEntry* E = A.entries();
  struct Pending {
    int32_t I, R;
  };
  std::vector<Pending> waiting;
  const long long total = run.N;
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
      run.M = ProgressOffset(I, total);
      DrawProgressCell(con, run.M);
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

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");
  // Ranks change no comparison's outcome, so the partition steps, and
  // the cells, are those of the records' bytes.
  LongRanks ranks;
  if (ranks.Rank(A, LO, HI)) {
    SortSteps<true>(con, run, A, LO, HI);
    ranks.Restore(A, LO, HI);
  } else {
    SortSteps<false>(con, run, A, LO, HI);
  }
  DrawBar(con, run);
}

}  // namespace kelimora
