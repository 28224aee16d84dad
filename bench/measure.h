// Measuring the texts: each measurement repeated, kelimora's runs and the
// peers' taking turns in every round so that other work on the machine
// weighs on both alike, and the medians kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/texts.h"

namespace kelimora::bench {

// The figures of one edition on one text (medians).
struct EditionFigures {
  bool ran = false;
  long long N = 0;
  long long consumed = 0;  // input bytes the reading took in
  double read = -1, read_warm = -1, sort = -1, write = -1;
  double read_cpu = -1, sort_cpu = -1, write_cpu = -1;
  double batch = -1, batch_cpu = -1;  // SortRecords on the same records
  long long huge = -1;  // list bytes in huge pages after the reading
  long long stage_rss = 0;
  double whole = -1, whole_cpu = -1;
  long long whole_rss = 0;
};

// Samples of the repetitions, before their medians.
struct EditionSamples {
  std::vector<double> read, warm, sort, write, whole, whole_cpu;
  std::vector<double> read_cpu, sort_cpu, write_cpu, batch, batch_cpu;
};

// Both editions and the peers on one text.
struct CorpusFigures {
  EditionFigures cur, old;
  double wc = -1, sort1 = -1, sortp = -1, pipe = -1;
  double sort1_cpu = -1;      // processor time of sort --parallel=1
  long long sort1_rss = 0;    // its peak resident memory, bytes
};

// The adversarial order's figures.
struct Adversarial {
  bool ran = false;
  long long n = 0, block = 0, depth = 0;
  double seconds = -1;
  int reps = 0;
};

// The terminal figure.
struct TerminalFigures {
  std::string note;  // why it was not measured
  long long lines = 0;
  long long bytes = -1;
  double seconds = -1;
};

// Stages and whole runs of the editions the corpus names, and the peers on
// the same data: wc -w; sort --parallel=1 and sort on the current
// edition's records; tr | sort | uniq -c on the text for the earlier one.
void MeasureCorpus(const Corpus& c, CorpusFigures& f);

// The sort on an order that defeats the middle pivot (see AdversarialWork).
Adversarial MeasureAdversarial(long long n, long long limit, uint64_t seed, int reps);

// The kelimora program to run for the terminal figure: `given`, or the one
// built beside the benchmark; empty when there is none.
std::string ProgramPath(const std::string& given);

// A whole run of the real program on `lines` short lines, keys from a
// file, the terminal output into a file whose size is the figure.
TerminalFigures MeasureTerminal(TurkishText& text, long long lines, const std::string& program);

}  // namespace kelimora::bench
