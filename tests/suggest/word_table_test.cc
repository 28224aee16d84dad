// The table of the marking assistant's words: a key is told apart from
// another by every byte, whether it fits in its slot or not, by its
// length, and whatever its hash; numbers and counts survive the slots'
// growth.
#include "suggest/word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelimora {
namespace {

// Adds each key in turn; returns the numbers given.
std::vector<uint32_t> AddAll(WordTable& table, const std::vector<std::string>& keys, bool one_hash = false) {
  std::vector<uint32_t> ids;
  for (const std::string& k : keys) ids.push_back(table.Add(k, one_hash ? 42 : WordTable::Hash(k)));
  return ids;
}

TEST(WordTable, KeysAreToldApartByEveryByteAndTheirLength) {
  const std::string head(19, 'a');  // as long as a slot holds
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // all different
    bool one_hash;
  };
  const Case cases[] = {
      {"short words", {"ev", "evler", "e", "evlerde", "ve"}, false},
      {"a slot's head alike, the rest not", {head + "b", head + "c", head, head + "bc", head + "cb"}, false},
      {"one word the beginning of another", {head.substr(0, 18), head, head + "a", head + "aa"}, false},
      {"the longest words", {std::string(255, 'x'), std::string(254, 'x') + "y", std::string(254, 'x')}, false},
      {"every key with the same hash", {"ev", "ve", head + "b", head + "c", "e"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WordTable table(0);
    const std::vector<uint32_t> first = AddAll(table, c.keys, c.one_hash);
    const std::vector<uint32_t> again = AddAll(table, c.keys, c.one_hash);
    for (uint32_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(first[i], i) << c.keys[i];
      EXPECT_EQ(again[i], i) << c.keys[i];
      EXPECT_EQ(table.key(i), c.keys[i]);
      uint32_t count = 0;
      EXPECT_EQ(table.Find(c.keys[i], c.one_hash ? 42 : WordTable::Hash(c.keys[i]), &count), i);
      EXPECT_EQ(count, 2u);
    }
    const std::string missing = c.keys[0] + "z";
    EXPECT_EQ(table.Find(missing, c.one_hash ? 42 : WordTable::Hash(missing)), WordTable::kNone);
  }
}

TEST(WordTable, NumbersAndCountsOutliveGrowth) {
  WordTable table(0);
  std::vector<std::string> keys;
  for (int i = 0; i < 20000; ++i) keys.push_back("k" + std::to_string(i * 7919) + std::string(size_t(i % 40), 'q'));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < keys.size(); i += size_t(round + 1)) table.Add(keys[i], WordTable::Hash(keys[i]));
  }
  ASSERT_EQ(table.size(), keys.size());
  BigArray<uint32_t> counts;
  table.Counts(counts);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(table.key(uint32_t(i)), keys[i]);
    EXPECT_EQ(table.Find(keys[i], WordTable::Hash(keys[i])), i);
    EXPECT_EQ(counts[i], 1u + (i % 2 == 0) + (i % 3 == 0)) << i;
  }
}

}  // namespace
}  // namespace kelimora
