// The marking assistant as a command: `kelimora -c -q --suggest` against
// `kelimora -c -q` on the same text, in the same rounds, with the peak
// memory of each.
#pragma once

#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/texts.h"

namespace kelimora::bench {

struct SuggestFigures {
  bool ran = false;
  std::string note;  // why not, when not
  double plain = -1, suggest = -1;            // wall, medians
  double plain_cpu = -1, suggest_cpu = -1;    // processor time, medians
  long long plain_rss = 0, suggest_rss = 0;   // the largest
};

void MeasureSuggest(const Corpus& cur, const std::string& program, int reps, SuggestFigures& f);
void PrintSuggest(const SuggestFigures& f);
void SuggestTarget(const SuggestFigures& f, std::vector<Target>& targets);

}  // namespace kelimora::bench
