#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "apps/current_edition.h"
#include "stages/progress.h"
#include "text/text_reader.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::StageRun;

struct ReadCase {
  const char* name;
  std::string input;
  std::string records;  // one per line
};

TEST(Reading, LinesBecomeRecordsOfWordKeyAndReference) {
  const ReadCase cases[] = {
      {"words under the line's reference", "12 ev bahar\r\n", "ev 12\nbahar 12\n"},
      {"a dropped comma joins", "13 kitap,kalem\n", "kitapkalem 13\n"},
      {"a lone reference gives nothing, nothing carries over", "12\nev bahar\n", "bahar ev\n"},
      {"full stops only are no reference", "... a b\n", "b a\n"},
      {"duplicates stay", "7 ev ev\n", "ev 7\nev 7\n"},
      {"folding of I, \xDD, D and N", "1 Ev IRMAK \xDDzmir D\xDCN\n",
       "ev 1\nhzzzzrmak 1\nizmir 1\ndzzzzuzzzznzzz2 1\n"},
      {"\xE2 \xEE \xFB and capitals \xC2 \xCE \xDB", "1 \xE2\xEE\xFB \xC2\xCE\xDB\n", "aiu 1\naiu 1\n"},
      {"TAB separates, runs of blanks count once", "\t 5\t\tev  \t gel \n", "ev 5\ngel 5\n"},
      {"blank lines and dropped bytes only", "\n   \n!?;\n1 a\n", "a 1\n"},
      {"lone CR ends a line", "1 a\r2 b\r", "a 1\nb 2\n"},
      {"LF CR is two line ends", "1 a\n\r2 b", "a 1\nb 2\n"},
      {"last line without a line end", "3 son", "son 3\n"},
      {"byte 26 ends the text", "1 a b\x1a" "c\n2 d\n", "a 1\nb 1\n"},
      {"byte 26 first: no text", "\x1a" "1 a\n", ""},
      {"trailing dots go, inner ones stay", "1 gel. ev.ler. ...\n", "gel 1\nev.ler 1\n"},
      {"dotted reference", "12. ev\n", "ev 12\n"},
      {"morpheme marks and signs", "003 gel- gel-di +5\n", "gel@zzzz 003\ngel@zzzzdi 003\n@yyyy5 003\n"},
      {"brackets and slash kept", "1 (ev) a/b\n", "(ev) 1\na/b 1\n"},
      {"no-break space and typographic quotes dropped", "1 \x93" "ev\xA0" "de\x94\n", "evde 1\n"},
  };
  for (const auto& c : cases) {
    StageRun run;
    ReadBytes(run, kCurrentEdition, c.input);
    EXPECT_EQ(run.Records(), c.records) << c.name;
  }
}

TEST(Reading, RecordsAreCutAt120Bytes) {
  const std::string w119(119, 'a'), w120(120, 'b'), w130(130, 'c');
  StageRun run;
  ReadBytes(run, kCurrentEdition, "77 " + w119 + " " + w120 + " " + w130 + " ev\n");
  ASSERT_EQ(run.state.N, 4);
  EXPECT_EQ(run.state.B[1].str(), w119 + " ");  // the blank and no reference
  EXPECT_EQ(run.state.B[2].str(), w120);        // no blank
  EXPECT_EQ(run.state.B[3].str(), std::string(120, 'c'));
  EXPECT_EQ(run.state.B[4].str(), "ev 77");
  // A reference key is cut at the end of the slot.
  StageRun cut;
  ReadBytes(cut, kCurrentEdition, std::string(200, '1') + " " + std::string(100, 'x') + "\n");
  EXPECT_EQ(cut.state.B[1].str(), std::string(100, 'x') + " " + std::string(19, '1'));
}

TEST(Reading, LongTokensAreCutToTheSlot) {
  // The 255-byte token limit shows in the reference, whose first 255 bytes
  // fill the key; with the word in front only 120 bytes are stored, so
  // look at a word key that grows past 255 through its substitutes.
  std::string token = std::string(300, 'k');
  StageRun run;
  ReadBytes(run, kCurrentEdition, "1 " + token + "\n");
  EXPECT_EQ(run.state.B[1].str(), std::string(120, 'k'));
  // 60 bytes ü grow to 300; the key keeps 255, the slot 120.
  StageRun grown;
  ReadBytes(grown, kCurrentEdition, "1 " + std::string(60, char(252)) + "\n");
  std::string want;
  for (int i = 0; i < 24; ++i) want += "uzzzz";
  EXPECT_EQ(grown.state.B[1].str(), want);
}

TEST(Reading, OneProgressCellPerLine) {
  // 28 bytes: after line 1 MEVCUT = 12, the cell at 16 + 12*50/28 = 37;
  // after line 2 MEVCUT = 27, capped at 48: column 64.
  const std::string input = "12 ev bahar\r\n13 kitap,kalem\n";
  ASSERT_EQ(input.size(), 28u);
  StageRun run;
  run.con.TextBackground(3);
  run.con.ClrScr();
  ReadBytes(run, kCurrentEdition, input);
  const Screen& s = run.con.screen();
  for (int x = 16; x <= 64; ++x) {
    bool drawn = x == 37 || x == 64;
    EXPECT_EQ(s.at(x, 17).ch, drawn ? 223 : ' ') << x;
    if (drawn) {
      EXPECT_EQ(fixture::Fg(s, x, 17), 1) << x;
    }
  }
  EXPECT_EQ(run.state.bar.M, 48);
}

TEST(Reading, ALastLineWithoutLineEndCountsItsBytesOnce) {
  // 11 bytes: MEVCUT is 4, 8 and 10 after the lines (a CR LF counts one),
  // so the cells go to 16 + 18, 16 + 36 and 16 + 45, short of the cap.
  StageRun run;
  std::vector<Screen::Glyph> trace;
  run.con.Trace(&trace);
  ReadBytes(run, kCurrentEdition, "1 a\r\n2 b\r\nc");
  std::vector<int> cells;
  for (const auto& g : trace) cells.push_back(g.x);
  EXPECT_EQ(cells, (std::vector<int>{34, 52, 61}));
}

TEST(Reading, UnknownSizeKeepsTheCellAtTheStart) {
  StageRun run;
  fixture::TempFolder folder;
  folder.Write("in.txt", "1 a\n2 b\n");
  const InputFile text(::open("in.txt", O_RDONLY));
  auto reader = std::make_unique<TextReader>(text);
  kCurrentEdition.read(run.con, run.state, *reader, -1);
  EXPECT_EQ(run.state.N, 2);
  EXPECT_EQ(run.state.bar.M, 0);
  EXPECT_EQ(run.con.screen().at(16, 17).ch, 223);
}

TEST(Reading, ProgressHoldsForFilesOver2GiB) {
  EXPECT_EQ(ProgressOffset(43'000'000, 86'000'000), 25);
  EXPECT_EQ(ProgressOffset(3'000'000'000LL, 6'000'000'000LL), 25);
  EXPECT_EQ(ProgressOffset(6'000'000'001LL, 6'000'000'000LL), 48);
}

TEST(Reading, StopsAtCapacityInTheMiddleOfALine) {
  // A list of 10 slots shows the rule the 5,000,000-slot list follows.
  EntryList small(10);
  RunState state(small);
  ScriptedConsole con;
  fixture::TempFolder folder;
  folder.Write("in.txt", "1 a b c d e f g\n2 h i j k l\n3 m\n");
  const InputFile text(::open("in.txt", O_RDONLY));
  auto reader = std::make_unique<TextReader>(text);
  kCurrentEdition.read(con, state, *reader, 40);
  ASSERT_EQ(state.N, 10);
  EXPECT_EQ(state.B[10].str(), "j 2");
  // The rest of line 2 was read (its cell drawn), and line 3 was not.
  EXPECT_EQ(state.bar.M, 28 * 50 / 40);
}

TEST(Reading, TheFullListHoldsExactly5000000Records) {
  // Two lines of 3,000,000 words each; the list fills in the second line.
  std::string line = "1";
  for (int i = 0; i < 3'000'000; ++i) line += " a";
  line += '\n';
  StageRun run;
  ReadBytes(run, kCurrentEdition, line + line + "2 b\n");
  EXPECT_EQ(run.state.N, 5'000'000);
  EXPECT_EQ(run.state.B[5'000'000].str(), "a 1");
}

}  // namespace
}  // namespace kelimora
