#include "index/sorter.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "index/long_ranks.h"
#include "index/progress.h"
#include "index/record_order.h"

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

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");

  // Ranks change no comparison's outcome, so the partition steps, and
  // the cells, are those of the records' bytes.
  LongRanks ranks;
  const bool ranked = ranks.Rank(A, LO, HI);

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
    // The pivot is held as a copy.
    const Pivot X(A, ranked, E[(S + R) / 2]);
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
        ranks.Restore(A, LO, HI);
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
