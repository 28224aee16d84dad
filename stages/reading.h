// The current edition's reading loop: the first token of a line whose key
// is not empty is the line's reference; every later token with a non-empty
// key becomes one record, word key, blank, reference key, cut to 120 bytes.
#pragma once

#include "console/console.h"
#include "stages/progress.h"
#include "stages/run_state.h"
#include "text/scan.h"
#include "text/text_reader.h"

namespace kelimora {

void ReadReferencedWords(Console& con, RunState& run, TextReader& in, long long size);

// What the reading loops of both editions share: the list's room, and one
// progress cell per line of the text.
struct ListSink {
  Console& con;
  RunState& run;
  long long size;  // of the file, in bytes

  bool Full() const { return run.N == run.B.slots(); }
  void LineDone(long long done) { DrawProgressCell(con, run, ProgressOffset(done, size)); }
};

// Scans the text into the list through sink; a text left over for want of
// room is noted in run.cut (sinks that refuse a word set it as well).
template <class Sink>
void ReadIntoList(RunState& run, TextReader& in, const ByteClasses& table, Sink& sink) {
  const ScanEnd end = ScanText(in, table, sink);
  if (end.full) run.cut = true;
  if (run.cut) run.cut_line = end.lines;
}

}  // namespace kelimora
