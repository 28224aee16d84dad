// The entry list: records of every length kept byte for byte, short ones
// in their entries and the tails of long ones in the arena, across the
// huge pages a thread of the list backs ahead of the records; and the
// ordinal each record was stored at, through either sort.
#include "entries/entry_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/scripted_console.h"
#include "entries/batch_sort.h"
#include "stages/run_state.h"
#include "stages/sorter.h"

namespace kelimora {
namespace {

// Record i: (i mod 121) bytes that differ from record to record, so a
// record read from the wrong place shows.
std::string RecordFor(int32_t i) {
  std::string r(size_t(i % 121), '\0');
  for (size_t k = 0; k < r.size(); ++k) r[k] = char('a' + (i + int(k)) % 26);
  return r;
}

TEST(EntryList, KeepsRecordsOfEveryLengthAcrossTheBackedPages) {
  // 300,000 slots: about 9.6 MB of entries and 17 MB of long records, so
  // both cross more huge pages (2 MiB) than are backed ahead of the fill,
  // and the entries fill their last, partial one.
  constexpr int32_t kSlots = 300'000;
  EntryList list(kSlots);
  for (int round = 0; round < 2; ++round) {  // a second filling starts afresh
    SCOPED_TRACE(round);
    for (int32_t i = 1; i <= kSlots; ++i) list.Store(i, RecordFor(i + round));
    for (int32_t i = 1; i <= kSlots; ++i) {
      ASSERT_EQ(list[i].str(), RecordFor(i + round)) << "record " << i;
    }
  }
}

TEST(EntryList, StoredAtGivesEachSortedRecordTheOrdinalItWasStoredAt) {
  // Short and long records, a long one twice and a short one twice, and
  // two long ones that differ only after their 27th byte.
  const std::string head(27, 'k');
  const std::vector<std::string> stored = {
      "ev 2", head + "ler 1", "ad 1", head + "ler 1", head + "a 3", "ev 2", "b",
  };
  // Sorted: each record with the ordinals it may carry.
  const std::vector<std::pair<std::string, std::set<int32_t>>> sorted = {
      {"ad 1", {3}}, {"b", {7}}, {"ev 2", {1, 6}}, {"ev 2", {1, 6}},
      {head + "a 3", {5}}, {head + "ler 1", {2, 4}}, {head + "ler 1", {2, 4}},
  };
  EntryList list(16);
  ScriptedConsole con;
  RunState run(list);
  for (int i = 0; i < 49; ++i) run.bar.SAHA.push_back(char(223));
  run.N = int32_t(stored.size());
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "SIRALAMA" : "SortRecords");
    for (int32_t i = 1; i <= run.N; ++i) list.Store(i, stored[size_t(i - 1)]);
    for (int32_t i = 1; i <= run.N; ++i) EXPECT_EQ(list.StoredAt(i), i);
    if (pass == 0) {
      SIRALAMA(con, run, list, 1, run.N);
    } else {
      SortRecords(list, 1, run.N);
    }
    std::set<int32_t> seen;
    for (int32_t i = 1; i <= run.N; ++i) {
      EXPECT_EQ(list[i].str(), sorted[size_t(i - 1)].first) << i;
      EXPECT_EQ(sorted[size_t(i - 1)].second.count(list.StoredAt(i)), 1u) << i;
      seen.insert(list.StoredAt(i));
    }
    EXPECT_EQ(seen.size(), stored.size());
  }
}

}  // namespace
}  // namespace kelimora
