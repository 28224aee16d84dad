// The programs as commands, timed as whole processes from outside against
// the peers measured in the same run: the batch run of both editions; a
// UTF-8 text against the same text in Windows-1254 (reading stage and
// whole run) and what telling the encoding adds; the HTML pages against
// the plain index; and what putting the outputs on disk (fsync) costs the
// writing stage.
#pragma once

#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/report.h"
#include "bench/texts.h"

namespace kelimora::bench {

struct CommandFigures {
  bool ran = false;
  std::string note;  // why not, when not
  long long N = 0;
  // kelimora -c -q on the current edition's text; kelimora-2.1a -q on the
  // earlier's (medians; peak memory the largest).
  double batch = -1, batch_old = -1;
  long long batch_rss = 0, batch_old_rss = 0;
  // Reading stage into a list already paged in: the text in Windows-1254
  // and in UTF-8.
  double read_cp = -1, read_utf8 = -1;
  // Whole batch runs: the Windows-1254 text with --encoding=cp1254 (no
  // telling), and the UTF-8 text (told).
  double given = -1, whole_utf8 = -1;
  // Telling the encoding of the Windows-1254 text alone.
  double detect = -1;
  // kelimora --html -c -q, and the bytes of its pages.
  double html = -1;
  long long html_rss = 0, html_bytes = 0;
  // The writing stage with the outputs put on disk, and without.
  double write_sync = -1, write_nosync = -1;
};

// `cur` and `old`: the texts of the targets (already written); `program`:
// the kelimora program (kelimora-2.1a lies beside it).
void MeasureCommands(const Corpus& cur, const Corpus& old, const std::string& program, int reps,
                     CommandFigures& f);

void PrintCommands(const CommandFigures& f, const CorpusFigures& cur, const CorpusFigures& old);
void CommandTargets(const CommandFigures& f, const CorpusFigures& cur, const CorpusFigures& old,
                    std::vector<Target>& targets);

}  // namespace kelimora::bench
