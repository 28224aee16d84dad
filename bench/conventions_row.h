// The conventions options as commands: each against the plain batch run
// of the same 5,000,000 records, in the same rounds (the rounds go through
// the options in turn, so that a change in the machine's load touches all
// of them alike).
#pragma once

#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/texts.h"

namespace kelimora::bench {

struct ConventionFigures {
  bool ran = false;
  std::string note;  // why not, when not
  struct Row {
    std::string label;  // the command, for the table
    std::string base;   // the label of the row it is compared with
    double wall = -1, cpu = -1;  // medians
  };
  std::vector<Row> rows;
};

// cur: the text of 5,000,000 records of kelimora; old: the text of
// 5,000,000 tokens (every one a word for kelimora-2.1a, and for kelimora
// with --line-numbers).
void MeasureConventions(const Corpus& cur, const Corpus& old, const std::string& program, int reps,
                        ConventionFigures& f);
void PrintConventions(const ConventionFigures& f);
void ConventionTargets(const ConventionFigures& f, std::vector<Target>& targets);

}  // namespace kelimora::bench
