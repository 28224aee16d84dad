// Letters kept as written (--letters=keep) against the same run folding
// them (--letters=fold), whole processes in the same rounds, on two UTF-8
// texts made from the running text of the targets: one in a scholarly
// transcription (ā ḥ ḳ ṣ ṭ ʿ ŋ ... among its letters), one of the
// alphabet's own letters only.
#pragma once

#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/texts.h"

namespace kelimora::bench {

struct LettersFigures {
  bool ran = false;
  std::string note;  // why not, when not
  long long N = 0;   // records of the text
  // Wall and processor time (medians) and peak memory (the largest).
  double keep_trans = -1, fold_trans = -1, keep_plain = -1, fold_plain = -1;
  double keep_trans_cpu = -1, fold_trans_cpu = -1, keep_plain_cpu = -1, fold_plain_cpu = -1;
  long long keep_trans_rss = 0, fold_trans_rss = 0, keep_plain_rss = 0, fold_plain_rss = 0;
};

void MeasureLetters(const Corpus& cur, const std::string& program, int reps, LettersFigures& f);
void PrintLetters(const LettersFigures& f);
void LettersTargets(const LettersFigures& f, std::vector<Target>& targets);

}  // namespace kelimora::bench
