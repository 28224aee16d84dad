/*
 * Stage 2 sorts slots LO..HI with QuickSort, drawing a progress cell for each step it reports,
 * then draws the full bar.
 */
#include "stages/sorter.h"

#include "entries/quick_sort.h"
#include "stages/progress.h"

namespace kelimora {

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI) {
  BeginStage(con, run, "2/3: Siralaniyor...");
  // The captureless lambda reaches the console and run state through this struct, passed as its
  // void* context.
  struct Cells {
    Console& con;
    RunState& run;
  } cells{con, run};
  QuickSort(
      A, LO, HI,
      [](void* ctx, int32_t I) {
        auto& c = *static_cast<Cells*>(ctx);
        DrawProgressCell(c.con, c.run, ProgressOffset(I, c.run.N));
      },
      &cells);
  DrawBar(con, run);
}

}  // namespace kelimora
