// Stage 3 of the earlier edition, DUZENLEME: one pass over the sorted list
// that copies every word out and decodes it, counts each run of equal words, and
// writes the frequency list: word, TAB, count; then the two totals.
#pragma once

#include "console/console.h"
#include "stages/run_state.h"

namespace kelimora {

namespace earlier {

void DUZENLEME(Console& con, RunState& run);

}  // namespace earlier

}  // namespace kelimora
