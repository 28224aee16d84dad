// Stage 2, SIRALAMA: sorts slots LO..HI of the list in place into
// ascending byte order (entries/quick_sort.h), drawing one progress cell
// per partition step.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "entries/entry_list.h"
#include "stages/run_state.h"

namespace kelimora {

void SIRALAMA(Console& con, RunState& run, EntryList& A, int32_t LO, int32_t HI);

}  // namespace kelimora
