// Ranks of the long records, for the sorts.
//
// Two long records whose first 27 bytes agree are told apart by their
// tails in the arena: a memory access that misses the cache for nearly
// every such comparison. A text of one long word, or of long words that
// share a long beginning, makes nearly all comparisons of that kind. For
// such a list the long records are first ranked in the order of their
// whole bytes, in a sort of their own that reads each record a few times
// in the order of the arena; each long entry then holds its rank in place
// of its arena place while the list is sorted, and two long records with
// the same first 27 bytes compare by rank, without leaving the entries.
// Equal records have equal ranks. After the sort the entries get their
// arena places back.
//
// Ranking is done only when it pays: when many long records share their
// first 27 bytes with others (records of long words that differ early are
// told apart by their entries anyway), and when the memory it takes, 13
// bytes a long record for a while and 4 until the sort ends, keeps the
// whole list within 121 bytes a slot and 56 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "entries/entry_list.h"
#include "platform/large_memory.h"

namespace kelimora {

class LongRanks {
 public:
  LongRanks() = default;
  ~LongRanks();
  LongRanks(const LongRanks&) = delete;
  LongRanks& operator=(const LongRanks&) = delete;

  // Ranks the long records in slots lo..hi if it pays; says whether it
  // did. `two_threads`: a large ranking may use a second thread (the
  // batch sort's).
  bool Rank(EntryList& list, int32_t lo, int32_t hi, bool two_threads = false);

  // After slots lo..hi were sorted: gives each long record its arena
  // place back. Equal records lie side by side now, and share a rank; the
  // k-th of them takes the k-th place ranked for them, so each ordinal
  // stays with a record of its bytes.
  void Restore(EntryList& list, int32_t lo, int32_t hi);

  bool ranked() const { return places_ != nullptr; }

 private:
  void Free();

  std::unique_ptr<LargeRegion> memory_;  // the items while ranking, then the places
  uint32_t* places_ = nullptr;           // arena places of the long records in rank order
};

}  // namespace kelimora
