// Stage 2, SIRALAMA: sorts slots LO..HI of the list in place into
// ascending byte order (unsigned bytes, a prefix first) with a quicksort
// that takes the middle slot as pivot, drawing one progress cell per step.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "entries/entry_list.h"
#include "stages/run_state.h"

namespace kelimora {

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI);

// a < b: at the first differing byte the lower unsigned value, or a is a
// proper beginning of b.
bool RecordLess(const RecordView& a, const RecordView& b);

}  // namespace kelimora
