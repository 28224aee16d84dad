// Stage 3 of the current edition, DUZENLEME: one pass over the sorted list
// that copies every record out and decodes it, files each valid word under its head
// word and suffix, sets invalid words aside, and writes the index with its
// statistics, the problem file, "MBS.txt" and "EK.txt".
#pragma once

#include "console/console.h"
#include "stages/run_state.h"

namespace kelimora {

void DUZENLEME(Console& con, RunState& run);

}  // namespace kelimora
