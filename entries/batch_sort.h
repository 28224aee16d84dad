// The sort of a run that draws no progress cells (a command-line run):
// the same list as SIRALAMA gives, sooner, on up to two processors.
#pragma once

#include <cstdint>

#include "entries/entry_list.h"

namespace kelimora {

// Called with the share of the sort done, in percent: rising, each value
// at most once, 100 last.
using SortProgress = void (*)(void* ctx, int percent);

// Sorts slots LO..HI of A in place into ascending byte order (unsigned
// bytes, a record that is the beginning of another first): the list
// SIRALAMA gives, byte for byte. Equal records are the same bytes, so only
// their ordinals (EntryList::StoredAt) may lie in another order among
// them. Uses a second thread when the list is large and the machine has
// two processors; `progress` (may be null) is called on the calling
// thread only. Needs no console and no run state.
void SortRecords(EntryList& A, int32_t LO, int32_t HI, SortProgress progress = nullptr, void* ctx = nullptr);

}  // namespace kelimora
