// The benchmark's tables and targets, from the figures of a whole run of
// it. A new row of figures goes into Results and one of the tables here.
#pragma once

#include <string>
#include <vector>

#include "bench/commands.h"
#include "bench/letters_row.h"
#include "bench/measure.h"
#include "bench/report.h"
#include "bench/suggest_row.h"
#include "bench/conventions_row.h"
#include "bench/texts.h"

namespace kelimora::bench {

struct Results {
  bool quick = false;
  double gen_seconds = -1;
  std::vector<Corpus> corpora;
  std::vector<CorpusFigures> figs;  // one for each corpus
  std::string big_cur, big_old;     // the texts of the targets, for each edition
  Adversarial adv;
  long long terminal_lines = 0;
  TerminalFigures term;
  CommandFigures commands;
  SuggestFigures suggest;
  ConventionFigures conventions;
  LettersFigures letters;

  const CorpusFigures* Find(const std::string& name) const;
};

// Texts, stages, whole runs, peers, shapes, the adversarial order and the
// terminal figure.
void PrintTables(const Results& r);
// The shapes of text against sort --parallel=1 (part of PrintTables).
void PrintStages(const Results& r);
void PrintShapes(const Results& r);
// Whether the corpus has a row among the shapes: every shape, and the
// running text of the targets.
bool IsShapeRow(const Results& r, const Corpus& c);

std::vector<Target> Targets(const Results& r);

}  // namespace kelimora::bench
