#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "index/sorter.h"
#include "tests/testing/adversarial.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::StageRun;

void Fill(StageRun& run, const std::vector<std::string>& records) {
  run.state.N = int32_t(records.size());
  for (size_t i = 0; i < records.size(); ++i) run.state.B.Store(int32_t(i + 1), records[i]);
}

std::vector<std::string> Slots(const StageRun& run) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= run.state.N; ++i) out.emplace_back(run.state.B[i].str());
  return out;
}

// Sorts through the stage and returns the columns of the progress cells in
// the order they were drawn.
std::vector<int> Sort(StageRun& run) {
  std::vector<Screen::Glyph> trace;
  run.con.TextBackground(3);
  run.con.Trace(&trace);
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  run.con.Trace(nullptr);
  std::vector<int> cells;
  // The stage draws the bar (49 cells), its line, the cells, the bar again.
  for (size_t i = 49 + 19; i + 49 < trace.size(); ++i) cells.push_back(trace[i].x);
  return cells;
}

TEST(Sorter, SmallListsAndTheirProgressCells) {
  struct Case {
    const char* name;
    std::vector<std::string> in, out;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {"one record", {"ev 1"}, {"ev 1"}, {64}},
      {"two ascending", {"a", "b"}, {"a", "b"}, {64}},
      {"two descending", {"b", "a"}, {"a", "b"}, {64}},
      {"c, a, b", {"c", "a", "b"}, {"a", "b", "c"}, {49, 64}},
      {"a prefix first; references as text", {"ev 2", "ev 12", "ev 1"}, {"ev 1", "ev 12", "ev 2"}, {}},
      {"unsigned bytes", {"\xE7", "z", "\x01"}, {"\x01", "z", "\xE7"}, {}},
  };
  for (const auto& c : cases) {
    StageRun run;
    Fill(run, c.in);
    std::vector<int> cells = Sort(run);
    EXPECT_EQ(Slots(run), c.out) << c.name;
    if (!c.cells.empty()) {
      EXPECT_EQ(cells, c.cells) << c.name;
    }
  }
}

TEST(Sorter, ScreenShowsTheStageLineAndAFullBlueBar) {
  StageRun run;
  run.con.TextBackground(3);
  run.con.GotoXY(25, 15);
  run.con.Write("1/3: Okunuyor...");
  Fill(run, {"b", "a"});
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  const Screen& s = run.con.screen();
  EXPECT_EQ(fixture::ScreenText(s, 25, 15, 19), "2/3: Siralaniyor...");
  EXPECT_EQ(fixture::Fg(s, 25, 15), 14);
  for (int x = 16; x <= 64; ++x) {
    EXPECT_EQ(s.at(x, 17).ch, 223);
    EXPECT_EQ(fixture::Fg(s, x, 17), 1);
  }
  EXPECT_EQ(s.attr() & 0x0F, 1);
  EXPECT_EQ(run.state.M, 48);
}

TEST(Sorter, AgreesWithByteOrderOnRandomListsWithDuplicates) {
  // Short records over a few bytes (many duplicates and prefixes), and
  // long ones that share their first 19 or more bytes, where the order is
  // decided past the part of a record the sort entries carry.
  std::mt19937 rng(11);
  const std::string shared(22, 'k');
  for (int n : {3, 10, 257, 20000}) {
    for (bool long_records : {false, true}) {
      std::vector<std::string> in;
      for (int i = 0; i < n; ++i) {
        std::string r = long_records ? shared.substr(0, 17 + rng() % 6) : "";
        int len = int(rng() % 6);
        for (int k = 0; k < len; ++k) r += std::string("ab \xE7z\0", 6)[rng() % 6];
        in.push_back(r);
      }
      StageRun run;
      Fill(run, in);
      Sort(run);
      std::sort(in.begin(), in.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
      });
      EXPECT_EQ(Slots(run), in) << n << (long_records ? " long" : " short");
    }
  }
}

TEST(Sorter, AdversarialOrderSortsWithoutExhaustingTheStack) {
  // 300,000 records whose left-part chain is about 37,000 levels deep:
  // far beyond what one recursive call per level fits in a thread's stack.
  const int32_t n = 300'000;
  std::vector<int32_t> order = fixture::AdversarialOrder(n, 40'000);
  StageRun run;
  run.state.N = n;
  for (int32_t i = 0; i < n; ++i) run.state.B.Store(i + 1, fixture::NumberRecord(order[size_t(i)]));
  SIRALAMA(run.con, run.state, run.state.B, 1, n);
  for (int32_t i = 0; i < n; ++i)
    ASSERT_EQ(run.state.B[i + 1].str(), fixture::NumberRecord(i)) << i;
}

}  // namespace
}  // namespace kelimora
