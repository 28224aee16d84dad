/*
 * Exercises the writing stage. IndexOf reads a text into a StageRun, sets the base name "metin"
 * and the count option SAYIM, sorts records 1..N with SIRALAMA, and then lets DUZENLEME write
 * metinDizin.txt, metinSorun.txt, MBS.txt and EK.txt into a temporary folder. Expected index
 * contents are put together from kHeader, a body and the Stats trailer, all given CR LF line ends
 * by Crlf. Further tests check the final screen, failed writes under a small file size limit, and
 * where the writing progress cells are drawn.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "apps/current_edition.h"
#include "stages/writing_pass.h"
#include "stages/sorter.h"
#include "stages/writer.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::Crlf;
using fixture::StageRun;
using fixture::TempFolder;

// The index header: the title, a blank line, the line giving the letter order, and another blank
// line, all with CR LF ends.
const std::string kHeader = Crlf(
    "Dizin\n\nS\xFDra: a b c \xE7 d D e \xE9 f g \xF0 h \xFD i j k l m n \xF1 N o \xF6 p q r s \xFE t u \xFC v w x y z\n\n");

// The index trailer: five tab-separated counts in this order: all records, valid words, invalid
// words, sub-entries and head entries.
std::string Stats(int n, int valid, int invalid, int sub, int head) {
  return Crlf("Toplam kelime:\t" + std::to_string(n) + "\nGe\xE7" "erli kelime:\t" + std::to_string(valid) +
              "\nGe\xE7" "ersiz kelime:\t" + std::to_string(invalid) + "\nAlt madde:\t" +
              std::to_string(sub) + "\nMadde ba\xFE\xFD:\t" + std::to_string(head) + "\n");
}

// has_problems records whether metinSorun.txt exists, because the problems string alone does not
// show that.
struct Output {
  std::string index, problems, mbs, ek;
  bool has_problems;
};

// Reads, sorts and writes an input text through the three stages, in a
// temporary folder, with the base name "metin".
Output IndexOf(const std::string& input, int SAYIM) {
  TempFolder folder;
  StageRun run;
  ReadBytes(run, kCurrentEdition, input);
  run.state.DOSAD.assign("metin");
  run.state.SAYIM = uint8_t(SAYIM);
  // Sorting and writing are skipped when the text gave no records.
  if (run.state.N > 0) {
    SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
    DUZENLEME(run.con, run.state);
  }
  // Every test that goes through IndexOf expects each file to be written without failure.
  EXPECT_TRUE(run.state.failed.names().empty());
  return {folder.Read("metinDizin.txt"), folder.Read("metinSorun.txt"), folder.Read("MBS.txt"),
          folder.Read("EK.txt"), folder.Exists("metinSorun.txt")};
}

// Six records: gel- and gel-di under 003, ev and gel-di under 012, ev.ler and ev under 015.
const char kSixRecords[] = "003 gel- gel-di\r\n012 ev gel-di\r\n015 ev.ler ev\r\n";

// With SAYIM 1, each head entry ends with a count line. ev gathers "e. 12, 15" and "e.+ler 15" for
// [=3], and gel- gathers "g. 3" and "g.-di 3, 12" for [=3]. EK starts every suffix line with CR LF
// rather than ending it with one.
TEST(IndexWriter, SixRecordsWithCounts) {
  Output out = IndexOf(kSixRecords, 1);
  EXPECT_EQ(out.index, kHeader + Crlf("ev\n\te. 12, 15\n\te.+ler 15\n\t[=3]\n"
                                      "gel-\n\tg. 3\n\tg.-di 3, 12\n\t[=3]\n\n\n") +
                           Stats(6, 6, 0, 4, 2));
  EXPECT_EQ(out.mbs, Crlf("ev\t3\ngel-\t3\n"));
  EXPECT_EQ(out.ek, "\r\n+ler ev\r\n-di gel-");
  EXPECT_FALSE(out.has_problems);
}

// With SAYIM 0 the count lines are gone, and an empty line comes straight after the header.
TEST(IndexWriter, SixRecordsWithoutCounts) {
  Output out = IndexOf(kSixRecords, 0);
  EXPECT_EQ(out.index, kHeader + Crlf("\nev\n\te. 12, 15\n\te.+ler 15\n"
                                      "gel-\n\tg. 3\n\tg.-di 3, 12\n\n") +
                           Stats(6, 6, 0, 4, 2));
  EXPECT_EQ(out.mbs, Crlf("ev\t3\ngel-\t3\n"));
  EXPECT_EQ(out.ek, "\r\n+ler ev\r\n-di gel-");
}

TEST(IndexWriter, HeadWordsSuffixesAndReferences) {
  struct Case {
    const char* name;
    std::string input;
    std::string body;  // index between header and trailer, SAYIM = 1
    std::string mbs, ek;
  };
  const Case cases[] = {
      {"gel and gel- are two head entries", "1 gel gel- gel-di\n",
       "gel\n\tg. 1\n\t[=1]\ngel-\n\tg. 1\n\tg.-di 1\n\t[=2]\n", "gel\t1\ngel-\t2\n", "\r\n-di gel-"},
      {"later marks stay in the suffix", "1 ev.ler.de gel-di-m\n",
       "ev\n\te.+ler.de 1\n\t[=1]\ngel-\n\tg.-di-m 1\n\t[=1]\n", "ev\t1\ngel-\t1\n",
       "\r\n+ler.de ev\r\n-di-m gel-"},
      {"+ is a letter: ev+ler is its own head entry", "1 evde ev+ler ev\n",
       "ev\n\te. 1\n\t[=1]\nev+ler\n\te. 1\n\t[=1]\nevde\n\te. 1\n\t[=1]\n", "ev\t1\nev+ler\t1\nevde\t1\n", ""},
      {"ev(ler) splits the head entry ev in two", "1 ev ev(ler) ev.ler\n",
       "ev\n\te. 1\n\t[=1]\nev(ler)\n\te. 1\n\t[=1]\nev\n\te.+ler 1\n\t[=1]\n", "ev\t1\nev(ler)\t1\nev\t1\n",
       "\r\n+ler ev"},
      {"a repeated reference shows twice", "12 ev ev\n", "ev\n\te. 12, 12\n\t[=2]\n", "ev\t2\n", ""},
      {"references in byte order, zeros dropped", "12 a\n3 a\n000 a\n007 b\n",
       "a\n\ta. 0, 12, 3\n\t[=3]\nb\n\tb. 7\n\t[=1]\n", "a\t3\nb\t1\n", ""},
      {"a Turkish initial", "1 \xDE" "ehir\n", "\xFE" "ehir\n\t\xFE. 1\n\t[=1]\n", "\xFE" "ehir\t1\n", ""},
      {"an invalid word inside a running head entry", "1 ev.a ev.a-b ev.b\n",
       "ev\n\te.+a 1\n\te.+b 1\n\t[=2]\n", "ev\t2\n", "\r\n+a ev\r\n+b ev"},
  };
  // Only the body between the header and "Toplam kelime:" is compared, so this table does not
  // check the trailer counts.
  for (const auto& c : cases) {
    Output out = IndexOf(c.input, 1);
    ASSERT_GT(out.index.size(), kHeader.size()) << c.name;
    std::string body = out.index.substr(kHeader.size());
    body = body.substr(0, body.find("Toplam kelime:"));
    EXPECT_EQ(body, Crlf(c.body + "\n\n")) << c.name;
    EXPECT_EQ(out.mbs, Crlf(c.mbs)) << c.name;
    EXPECT_EQ(out.ek, c.ek) << c.name;
  }
}

TEST(IndexWriter, InvalidWordsGoToTheProblemFile) {
  // Invalid: both marks, or a mark first; the reference stays as stored.
  Output out = IndexOf("004 -de .ev a.b-c\n", 1);
  // With three invalid words the body is empty and the trailer gives 3, 0, 3, 0, 0. The problem
  // file lists the words in sorted order with their references, then an empty line and the invalid
  // count.
  EXPECT_EQ(out.index, kHeader + Crlf("\n\n") + Stats(3, 0, 3, 0, 0));
  EXPECT_TRUE(out.has_problems);
  EXPECT_EQ(out.problems, Crlf(".ev 004\n-de 004\na.b-c 004\n\nGe\xE7" "ersiz kelime:\t3\n"));
  EXPECT_EQ(out.mbs, "");
  EXPECT_EQ(out.ek, "");
}

// A 120-byte word fills the slot, leaving no room for a blank or a reference, so it counts as
// invalid and is listed without one. ev stays valid, which gives Stats(2, 1, 1, 1, 1).
TEST(IndexWriter, AWordKeyFillingTheSlotIsInvalid) {
  const std::string word(120, 'k');
  Output out = IndexOf("1 ev " + word + "\n", 0);
  EXPECT_EQ(out.problems, Crlf(word + "\n\nGe\xE7" "ersiz kelime:\t1\n"));
  EXPECT_NE(out.index.find(Stats(2, 1, 1, 1, 1)), std::string::npos);
}

TEST(IndexWriter, EmptyLinesAfterTheHeaderDependOnTheCountOption) {
  EXPECT_EQ(IndexOf("1 a\n", 0).index.substr(kHeader.size(), 5), "\r\na\r\n");
  EXPECT_EQ(IndexOf("1 a\n", 1).index.substr(kHeader.size(), 3), "a\r\n");
}

// A leftover metinSorun.txt is removed when the run finds no invalid word.
TEST(IndexWriter, ACleanRunErasesAnEarlierProblemFile) {
  TempFolder folder;
  folder.Write("metinSorun.txt", "old");
  folder.Write("metin.txt", "1 a\n");
  StageRun run;
  ReadBytes(run, kCurrentEdition, "1 a\n");
  run.state.DOSAD.assign("metin");
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  DUZENLEME(run.con, run.state);
  EXPECT_FALSE(folder.Exists("metinSorun.txt"));
}

// The screen is set up with a title on row 9 and text on row 18 before writing. Afterwards the row
// 18 text stands on row 15, and row 17 holds only "Islem bitti." in foreground 1.
TEST(IndexWriter, FinalScreen) {
  TempFolder folder;
  StageRun run;
  run.con.TextBackground(3);
  run.con.ClrScr();
  run.con.TextColor(14);
  run.con.GotoXY(25, 9);
  run.con.Write("Kelimora 2.4.1");
  run.con.GotoXY(25, 18);
  run.con.Write("below");
  ReadBytes(run, kCurrentEdition, "1 a b\n");
  run.state.DOSAD.assign("metin");
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  DUZENLEME(run.con, run.state);
  const Screen& s = run.con.screen();
  EXPECT_EQ(fixture::ScreenText(s, 25, 9, 14), "Kelimora 2.4.1");
  EXPECT_EQ(fixture::ScreenText(s, 25, 15, 5), "below");  // moved up three rows
  // The stage line, row 16 and the bar are gone; "Islem bitti." stands alone.
  EXPECT_EQ(std::string(s.Row(17)), std::string(24, ' ') + "Islem bitti." + std::string(44, ' '));
  EXPECT_EQ(fixture::Fg(s, 25, 17), 1);
  // The low nibble of the current attribute is the foreground, so text written next also comes out
  // in colour 1.
  EXPECT_EQ(s.attr() & 0x0F, 1);
}

// A file that cannot be written keeps its earlier version, and the run
// tells which files failed.
TEST(IndexWriter, WriteFailuresKeepEarlierFiles) {
  TempFolder folder;
  // A recognisable earlier index that must come through the failed write byte for byte.
  const std::string earlier_index(5000, 'x');
  folder.Write("metinDizin.txt", earlier_index);
  ::mkdir("EK.txt", 0755);  // a folder in the way
  StageRun run;
  std::string input;
  // Each of the 300 lines gives kelime.ler and gel-di, so both heads end with 300 references. The
  // index passes 1000 bytes, while MBS needs only two short lines.
  for (int i = 0; i < 300; ++i) input += std::to_string(i) + " kelime.ler gel-di\n";
  ReadBytes(run, kCurrentEdition, input);
  run.state.DOSAD.assign("metin");
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);

  // Files may grow to 1000 bytes only: the index passes that, MBS does not.
  struct rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error instead, and the writer can react to it.
  sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // Only DUZENLEME runs under the limit; the limit and the handler are restored straight
  // afterwards so that later tests in the binary are unaffected.
  DUZENLEME(run.con, run.state);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);

  // The failed names are expected in this order: the index first, then EK.
  EXPECT_EQ(run.state.failed.names(), (std::vector<std::string>{"metinDizin.txt", "EK.txt"}));
  EXPECT_EQ(folder.Read("metinDizin.txt"), earlier_index);
  EXPECT_EQ(folder.Read("MBS.txt"), Crlf("gel-\t300\nkelime\t300\n"));
  EXPECT_FALSE(folder.Exists("metinSorun.txt"));
  // No temporary file is left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(".")) {
    (void)e;
    ++entries;
  }
  // Exactly three entries means that no temporary file from the failed index write was left in the
  // folder.
  EXPECT_EQ(entries, 3);  // metinDizin.txt, EK.txt (the folder), MBS.txt
}

}  // namespace
}  // namespace kelimora

namespace kelimora {
namespace {

// A writing stage draws a cell exactly where a record moves M, which is
// I x 50 div N capped at 48, whatever N is.
TEST(WritingProgress, DrawsACellExactlyWhereMMoves) {
  for (long long n : {1, 2, 3, 48, 49, 50, 51, 97, 1000, 12345}) {
    fixture::StageRun run;
    std::vector<Screen::Glyph> trace;
    run.con.Trace(&trace);
    WritingProgress progress(n);
    std::vector<int> want;
    int last = -1;
    for (long long i = 1; i <= n; ++i) {
      progress.Step(run.con, run.state, i);
      int m = int(std::min<long long>(i * 50 / n, 48));
      // A cell is expected only where M changes, so repeated values of M draw nothing.
      if (m != last) want.push_back(16 + m);
      last = m;
      ASSERT_EQ(run.state.bar.M, m) << "N " << n << " I " << i;
    }
    std::vector<int> got;
    for (const auto& g : trace) got.push_back(g.x);
    EXPECT_EQ(got, want) << "N " << n;
  }
}

}  // namespace
}  // namespace kelimora
