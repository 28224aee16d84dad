// The entry list: records of every length kept byte for byte, short ones
// in their entries and long ones in the arena, across the megabytes the
// list has the system back ahead of the records.
#include "index/entry_list.h"

#include <gtest/gtest.h>

#include <string>

namespace kelimora {
namespace {

// Record i: (i mod 121) bytes that differ from record to record, so a
// record read from the wrong place shows.
std::string RecordFor(int32_t i) {
  std::string r(size_t(i % 121), '\0');
  for (size_t k = 0; k < r.size(); ++k) r[k] = char('a' + (i + int(k)) % 26);
  return r;
}

TEST(EntryList, KeepsRecordsOfEveryLengthAcrossTheBackedMegabytes) {
  // 40,000 slots: about 1.3 MB of entries and 2.3 MB of long records, so
  // both cross megabytes backed ahead.
  constexpr int32_t kSlots = 40'000;
  EntryList list(kSlots);
  for (int round = 0; round < 2; ++round) {  // a second filling starts afresh
    SCOPED_TRACE(round);
    for (int32_t i = 1; i <= kSlots; ++i) list.Store(i, RecordFor(i + round));
    for (int32_t i = 1; i <= kSlots; ++i) {
      ASSERT_EQ(list[i].str(), RecordFor(i + round)) << "record " << i;
    }
  }
}

}  // namespace
}  // namespace kelimora
