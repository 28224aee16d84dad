// The sort of the interactive run, SORT(LO, HI): slots LO..HI of the list
// in place into ascending byte order (unsigned bytes, a prefix first), by a
// quicksort that takes the middle slot as pivot. Its partition steps are
// the run's progress: after each one, `step` is called with the step's I.
#pragma once

#include <cstdint>

#include "entries/entry_list.h"

namespace kelimora {

using SortStep = void (*)(void* ctx, int32_t I);

void QuickSort(EntryList& A, int32_t LO, int32_t HI, SortStep step, void* ctx);

}  // namespace kelimora
