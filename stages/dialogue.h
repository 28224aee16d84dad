// Stage 1, AYRISTIRMA: the input dialogue around the edition's reading
// loop. Asks for the base name, opens it with ".txt", reports a missing
// file, asks the count question (current edition), shows the information
// screen, reads, and reports a text that gave no record.
#pragma once

#include "console/console.h"
#include "stages/edition.h"
#include "stages/run_state.h"

namespace kelimora {

void AYRISTIRMA(Console& con, RunState& run, const Edition& edition);

}  // namespace kelimora
