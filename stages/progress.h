// The progress bar of row 17: 49 cells from column 16, one cell drawn at
// column 16 + M per unit of work.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "stages/run_state.h"
#include "stages/screen_layout.h"

namespace kelimora {

// M for done units of total: done x 50 div total, capped at 48. Computed in
// 64 bits, so it holds for files of any size; a total that is unknown
// (zero or less) keeps the cell at the start of the bar.
inline uint8_t ProgressOffset(long long done, long long total) {
  if (total <= 0) return 0;
  long long m = done * 50 / total;
  return uint8_t(m > kLastCell ? kLastCell : m);
}

inline void DrawProgressCell(Console& con, uint8_t M) {
  con.GotoXY(kBarX + M, kBarY);
  con.Write(kBarCell);
}

// The whole bar, drawn over the cells in the current colour.
inline void DrawBar(Console& con, const RunState& run) {
  con.GotoXY(kBarX, kBarY);
  con.Write(run.SAHA.view());
}

// Shows a stage's line and its empty bar (yellow) and leaves blue, the
// colour of the cells the stage draws.
inline void BeginStage(Console& con, const RunState& run, std::string_view stage_line) {
  con.TextColor(kYellow);
  DrawBar(con, run);
  con.GotoXY(kStageLineX, kStageLineY);
  con.Write(stage_line);
  con.TextColor(kBlue);
}

}  // namespace kelimora
