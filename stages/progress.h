// The progress bar of row 17: 49 cells from column 16, one cell drawn at
// column 16 + M per unit of work; a watcher (the batch run's progress
// line) is told of each stage and cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "stages/run_state.h"
#include "stages/screen_layout.h"

namespace kelimora {

// M for done units of total: done x kProgressScale div total, capped at
// the last cell. The scale is one more than the bar's cells, so the last
// cell comes a little before the end. Computed in 64 bits, so it holds for
// files of any size; a total that is unknown (zero or less) keeps the cell
// at the start of the bar.
constexpr long long kProgressScale = kBarCells + 1;
inline uint8_t ProgressOffset(long long done, long long total) {
  if (total <= 0) return 0;
  long long m = done * kProgressScale / total;
  return uint8_t(m > kLastCell ? kLastCell : m);
}

// The first count of done units at which ProgressOffset passes M.
inline long long NextCellAt(uint8_t M, long long total) {
  return M >= kLastCell ? total + 1 : ((M + 1) * total + kProgressScale - 1) / kProgressScale;
}

// Draws the cell at offset M, the run's latest (run.bar.M := M), and tells
// the run's watcher.
inline void DrawProgressCell(Console& con, RunState& run, uint8_t M) {
  run.bar.M = M;
  con.GotoXY(kBarX + M, kBarY);
  con.Write(kBarCell);
  if (run.bar.watcher != nullptr) run.bar.watcher->Cell(M);
}

// The whole bar, drawn over the cells in the current colour.
inline void DrawBar(Console& con, const RunState& run) {
  con.GotoXY(kBarX, kBarY);
  con.Write(run.bar.SAHA.view());
}

// Shows a stage's line and its empty bar (yellow) and leaves blue, the
// colour of the cells the stage draws.
inline void BeginStage(Console& con, const RunState& run, std::string_view stage_line) {
  con.TextColor(kYellow);
  DrawBar(con, run);
  con.GotoXY(kStageLineX, kStageLineY);
  con.Write(stage_line);
  con.TextColor(kBlue);
  if (run.bar.watcher != nullptr) run.bar.watcher->Stage(stage_line);
}

}  // namespace kelimora
