// Stage 3 of the current edition, DUZENLEME: one pass over the sorted list
// that copies every record out and decodes it, files each valid word under its head
// word and suffix, sets invalid words aside, and writes the index with its
// statistics, the problem file, "MBS.txt" and "EK.txt".
#pragma once

#include <string>

#include "console/console.h"
#include "stages/run_state.h"

namespace kelimora {

void DUZENLEME(Console& con, RunState& run);

// With the letters kept: the letters of the text outside the alphabet
// that sort with the letter of this weight (encodings/letter_order.h),
// small, blank between them, in code point order; kNoBaseLetters: those
// with no base in the alphabet; kWeightlessLetters: those that weigh
// nothing (ʿ, marks on a dotted circle).
constexpr int kNoBaseLetters = -1, kWeightlessLetters = 0;
std::string TextLettersWith(const RunState& run, int weight);

}  // namespace kelimora
