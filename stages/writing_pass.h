// The writing stage that both editions share: its progress cells, the
// pass over the sorted list that decodes every record, and the screen at
// its end. What each record becomes is the edition's writer.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "base/codec.h"
#include "entries/entry_list.h"
#include "entries/record_decoder.h"
#include "stages/progress.h"
#include "stages/run_state.h"
#include "stages/screen_layout.h"

namespace kelimora {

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
    DrawProgressCell(con, run, ProgressOffset(done, total_));
    con.Flush();
    next_ = NextCellAt(run.bar.M, total_);
  }

 private:
  long long total_;
  long long next_ = 0;
};

// The pass both writing stages make over the sorted list: the stage line
// and the empty bar, then every record in order, decoded with the
// edition's table (entries/record_decoder.h) and handed to `record` with its
// slot, with the stage's cells, and at the end the full bar.
//
// A record stored equal to the one before it decodes to the same bytes, so
// it is handed over as that one's decoding and not decoded again: in a
// frequency list most records repeat the one before.
template <class Record>
void DecodedPass(Console& con, RunState& run, const CodecTable& table, Record&& record) {
  BeginStage(con, run, "3/3: Yaziliyor...   ");
  WritingProgress progress(run.N);
  std::string_view decoded;
  if (run.keep_letters) {
    // A record of kept letters: its key's word and what follows it.
    char bytes[kRecordCapacity], text[2 * kRecordCapacity + 4];
    for (int32_t I = 1; I <= run.N; ++I) {
      progress.Step(con, run, I);
      if (I + 16 <= run.N) run.B.Prefetch(I + 16);
      if (I == 1 || !(run.B[I] == run.B[I - 1]))
        decoded = {text, size_t(LetterOrder::Text({bytes, size_t(run.B[I].CopyBytes(bytes))}, text))};
      record(decoded, I);
    }
    DrawBar(con, run);
    return;
  }
  RecordDecoder decoder(table);
  for (int32_t I = 1; I <= run.N; ++I) {
    progress.Step(con, run, I);
    if (I + 16 <= run.N) run.B.Prefetch(I + 16);
    if (I == 1 || !(run.B[I] == run.B[I - 1])) decoded = decoder.Decode(run.B[I]);
    record(decoded, I);
  }
  DrawBar(con, run);
}

// The text of any one record of the sorted list, decoded as the writing
// pass decodes it: for a stage that comes back to a record after the pass.
class RecordText {
 public:
  RecordText(RunState& run, const CodecTable& table) : run_(run), decoder_(table) {}
  std::string_view operator()(int32_t I) {
    if (!run_.keep_letters) return decoder_.Decode(run_.B[I]);
    return {text_, size_t(LetterOrder::Text({bytes_, size_t(run_.B[I].CopyBytes(bytes_))}, text_))};
  }

 private:
  RunState& run_;
  RecordDecoder decoder_;
  char bytes_[kRecordCapacity], text_[2 * kRecordCapacity + 4];
};

// Shows the end of a writing stage: the stage line, row 16 and the bar
// go, and "Islem bitti." stands on row 17.
inline void ShowDone(Console& con) {
  con.GotoXY(kStageLineX, kStageLineY);
  con.DelLine();
  con.DelLine();
  con.DelLine();
  con.GotoXY(kStageLineX, kBarY);
  con.Write(kDoneText);
}

}  // namespace kelimora
