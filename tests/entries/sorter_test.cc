#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "entries/batch_sort.h"
#include "stages/sorter.h"
#include "entries/long_ranks.h"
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
  EXPECT_EQ(run.state.bar.M, 48);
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

// The sorting rule itself, recursive, on plain strings: the cells it
// would draw, for comparing with the stage's.
void ReferenceSort(std::vector<std::string>& A, int32_t S, int32_t R, long long N, std::vector<int>& cells) {
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  };
  int32_t I = S, J = R;
  const std::string X = A[size_t((S + R) / 2)];
  do {
    while (less(A[size_t(I)], X)) ++I;
    while (less(X, A[size_t(J)])) --J;
    if (I <= J) std::swap(A[size_t(I++)], A[size_t(J--)]);
  } while (I <= J);
  if (S < J) ReferenceSort(A, S, J, N, cells);
  cells.push_back(16 + int(std::min<long long>(I * 50LL / N, 48)));
  if (I < R) ReferenceSort(A, I, R, N, cells);
}

// Texts of each shape that makes long records, small: random records of
// the full 120 bytes; words that share a long beginning; one long word
// with its references; the same long records again and again; and a mix
// of short and long as running text has.
std::vector<std::string> ShapeRecords(const std::string& shape, int n, std::mt19937& rng) {
  auto letters = [&](int k) {
    std::string w;
    for (int i = 0; i < k; ++i) w += char('a' + rng() % 26);
    return w;
  };
  auto ref = [&](int line) { return fixture::NumberRecord(line).substr(1); };
  const std::string beginning = letters(60);
  const std::string long_word = "czzzzekoslovakyalhzzzzlaszzzzthzzzzramadhzzzzklarhzzzzmhzzzzzdanmhzzzzszzzz";
  std::vector<std::string> words;
  for (int k = 0; k < 40; ++k) words.push_back(beginning + letters(3 + int(rng() % 6)));
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    if (shape == "full") out.push_back(letters(112) + " " + ref(i / 10 + 1));
    if (shape == "shared") out.push_back(words[rng() % words.size()] + " " + ref(int(rng() % 500)));
    if (shape == "one word") out.push_back(long_word + " " + ref(i + 1));
    if (shape == "repeated") out.push_back(words[rng() % 3] + " " + ref(int(rng() % 4)));
    if (shape == "mixed") {
      int len = rng() % 4 == 0 ? 20 + int(rng() % 100) : 1 + int(rng() % 12);
      out.push_back((rng() % 3 == 0 ? beginning.substr(0, size_t(std::min(len, 30))) : std::string()) + letters(len));
      out.back().resize(std::min<size_t>(out.back().size(), 120));
    }
  }
  return out;
}

// Whatever sort ran, each slot's ordinal leads to a record of its bytes,
// and the ordinals are 1..N, each once.
void ExpectOrdinalsFollowTheRecords(const StageRun& run, const std::vector<std::string>& stored) {
  std::vector<bool> seen(stored.size() + 1);
  for (int32_t i = 1; i <= run.state.N; ++i) {
    int32_t o = run.state.B.StoredAt(i);
    ASSERT_TRUE(o >= 1 && o <= run.state.N && !seen[size_t(o)]) << "slot " << i << " ordinal " << o;
    seen[size_t(o)] = true;
    ASSERT_EQ(run.state.B[i].str(), stored[size_t(o - 1)]) << "slot " << i;
  }
}

TEST(Sorter, EveryShapeOfLongRecordsSortsIntoByteOrderWithTheRulesCells) {
  // The interactive sort and the batch sort both give byte order; the
  // interactive one draws the cells of the rule (whether or not it ranked
  // the long records first), and both keep each record's ordinal.
  for (const std::string shape : {"full", "shared", "one word", "repeated", "mixed"}) {
    SCOPED_TRACE(shape);
    std::mt19937 rng(7);
    const std::vector<std::string> in = ShapeRecords(shape, 3000, rng);
    std::vector<std::string> want = in;
    std::vector<std::string> ref = in;
    ref.insert(ref.begin(), "");
    std::vector<int> want_cells;
    ReferenceSort(ref, 1, int32_t(in.size()), (long long)in.size(), want_cells);
    ref.erase(ref.begin());
    std::sort(want.begin(), want.end());  // std::string compares bytes unsigned
    ASSERT_EQ(ref, want);

    StageRun run;
    Fill(run, in);
    EXPECT_EQ(Sort(run), want_cells);
    EXPECT_EQ(Slots(run), want);
    ExpectOrdinalsFollowTheRecords(run, in);

    Fill(run, in);
    SortRecords(run.state.B, 1, run.state.N);
    EXPECT_EQ(Slots(run), want);
    ExpectOrdinalsFollowTheRecords(run, in);
  }
}

TEST(BatchSort, ALargeListOnTwoThreadsWithItsProgress) {
  // Large enough for the second thread; duplicates, prefixes and long
  // records sharing their beginnings among them.
  std::mt19937 rng(5);
  std::vector<std::string> in = ShapeRecords("mixed", 150'000, rng);
  std::vector<std::string> shared = ShapeRecords("shared", 50'000, rng);
  in.insert(in.end(), shared.begin(), shared.end());
  std::shuffle(in.begin(), in.end(), rng);
  StageRun run;
  Fill(run, in);
  std::vector<int> said;
  SortRecords(
      run.state.B, 1, run.state.N, [](void* ctx, int percent) { static_cast<std::vector<int>*>(ctx)->push_back(percent); },
      &said);
  std::vector<std::string> want = in;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Slots(run), want);
  ExpectOrdinalsFollowTheRecords(run, in);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said.front(), 0);
  EXPECT_EQ(said.back(), 100);
  EXPECT_TRUE(std::is_sorted(said.begin(), said.end()) && std::adjacent_find(said.begin(), said.end()) == said.end());
}

// Whether the sorts rank the long records of this list first (see
// index/long_ranks.h): asked of the list in order, where ranking and
// giving back leave it as it was.
bool Ranked(std::vector<std::string> records) {
  std::sort(records.begin(), records.end());
  StageRun run;
  Fill(run, records);
  LongRanks ranks;
  const bool ranked = ranks.Rank(run.state.B, 1, run.state.N);
  ranks.Restore(run.state.B, 1, run.state.N);
  return ranked;
}

// Long records of a word and of a longer word it begins, their references
// as text (1, 10, 100, 11, 2): among records whose first 27 bytes agree,
// one that is the beginning of another comes first, whether the long
// records are ranked (the list made of such records alone) or compared by
// their tails (among many long records that differ early), in both sorts.
TEST(Sorter, ALongRecordThatBeginsAnotherComesFirst) {
  const std::string word = "cekoslovakyalilastiramadiklarimizdan";  // 36 letters
  std::string other = word;
  other[30] = 'i';  // the same first 30 bytes
  const struct {
    const char* name;
    std::vector<std::string> records;
  } sets[] = {
      {"references as text under a word and a longer word",
       {word + " 1", word + " 10", word + " 100", word + " 11", word + " 2", word + "ki 1", word + "ki 10",
        word + "ki 2", other + " 1", other + " 2"}},
      {"a reference of seven digits and one of eight that it begins",
       {word + " 1000000", word + " 10000000", word + " 1", word + " 10", word + " 2"}},
  };
  std::mt19937 rng(9);
  for (const auto& set : sets) {
    for (bool ranked : {true, false}) {
      SCOPED_TRACE(std::string(set.name) + (ranked ? ", ranked" : ", by their tails"));
      std::vector<std::string> in = set.records;
      in.insert(in.end(), set.records.begin(), set.records.end());  // each twice
      for (int k = 0; !ranked && k < 400; ++k) {
        std::string differs_early;
        for (int i = 0; i < 40; ++i) differs_early += char('a' + rng() % 26);
        in.push_back(differs_early + " 1");
      }
      std::shuffle(in.begin(), in.end(), rng);
      ASSERT_EQ(Ranked(in), ranked);
      std::vector<std::string> want = in;
      std::sort(want.begin(), want.end());

      StageRun run;
      Fill(run, in);
      SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
      EXPECT_EQ(Slots(run), want);
      ExpectOrdinalsFollowTheRecords(run, in);

      Fill(run, in);
      SortRecords(run.state.B, 1, run.state.N);
      EXPECT_EQ(Slots(run), want);
      ExpectOrdinalsFollowTheRecords(run, in);
    }
  }
}

// The batch sort on two threads, on the orders that defeat a careless
// partition: already sorted (40,000 words in alphabetical order),
// reversed, all equal, organ pipe (rising, then falling again); short
// records, and long ones that share their first 27 bytes, which the sort
// ranks first. A partition that never ends fails by the test's time limit.
TEST(BatchSort, SortedReversedEqualAndOrganPipeListsOnTwoThreads) {
  const int n = 40'000;  // more than twice the part one thread sorts whole
  auto word = [](int i) {
    std::string w = "aaaa";
    for (int k = 3; k >= 0; --k, i /= 26) w[size_t(k)] = char('a' + i % 26);
    return w;
  };
  for (bool long_records : {false, true}) {
    std::vector<std::string> sorted;
    for (int i = 0; i < n; ++i) sorted.push_back((long_records ? std::string(40, 'k') : "") + word(i) + " 1");
    std::vector<std::string> organ_pipe(sorted.begin(), sorted.begin() + n / 2);
    organ_pipe.insert(organ_pipe.end(), organ_pipe.rbegin(), organ_pipe.rend());
    const struct {
      const char* name;
      std::vector<std::string> in;
    } orders[] = {
        {"sorted", sorted},
        {"reversed", {sorted.rbegin(), sorted.rend()}},
        {"all equal", std::vector<std::string>(size_t(n), sorted[n / 3])},
        {"organ pipe", organ_pipe},
    };
    for (const auto& order : orders) {
      SCOPED_TRACE(std::string(order.name) + (long_records ? ", long records" : ""));
      ASSERT_EQ(Ranked(order.in), long_records);
      StageRun run;
      Fill(run, order.in);
      SortRecords(run.state.B, 1, run.state.N);
      std::vector<std::string> want = order.in;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(Slots(run), want);
      ExpectOrdinalsFollowTheRecords(run, order.in);
    }
  }
}

}  // namespace
}  // namespace kelimora
