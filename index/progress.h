// The progress bar of row 17: 49 cells from column 16, one cell drawn at
// column 16 + M per unit of work.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "index/codec.h"
#include "index/run_state.h"
#include "index/screen_layout.h"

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

// The cells of a writing stage, one pass over `total` records: a cell is
// drawn only when it moves (the same cell again would show nothing new),
// and shown at once, since 49 cells are too few screen operations for the
// console to bring the terminal up to date on its own. Between moves a
// record costs one comparison, not a division.
class WritingProgress {
 public:
  explicit WritingProgress(long long total) : total_(total) {}

  void Step(Console& con, RunState& run, long long done) {
    if (done < next_) return;
    run.M = ProgressOffset(done, total_);
    DrawProgressCell(con, run.M);
    con.Flush();
    // The first record count at which done x 50 div total passes M.
    next_ = run.M >= kLastCell ? total_ + 1 : ((run.M + 1) * total_ + 49) / 50;
  }

 private:
  long long total_;
  long long next_ = 0;
};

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

// The pass both writing stages make over the sorted list: the stage line
// and the empty bar, then every record in order, decoded in its own slot
// (AYAR2 with the edition's table) and handed to `record`, with the
// stage's cells, and at the end the full bar.
//
// A record stored equal to the one before it decodes to the same bytes, so
// it is handed over as that one's decoding and not decoded again: in a
// frequency list most records repeat the one before. Equality is told
// while both are still as stored, one record ahead.
template <class Record>
void DecodedPass(Console& con, RunState& run, const CodecTable& table, Record&& record) {
  BeginStage(con, run, "3/3: Yaziliyor...   ");
  WritingProgress progress(run.N);
  std::string_view decoded;
  bool repeats = false;  // record I is stored equal to record I - 1
  for (int32_t I = 1; I <= run.N; ++I) {
    progress.Step(con, run, I);
    if (I + 16 <= run.N) run.B.Prefetch(I + 16);
    Slot& slot = run.B[I];
    const bool next_repeats = I < run.N && slot.view() == run.B[I + 1].view();
    if (!repeats) {
      AYAR2(slot, table);
      decoded = slot.view();
    }
    record(decoded);
    repeats = next_repeats;
  }
  DrawBar(con, run);
}

}  // namespace kelimora
