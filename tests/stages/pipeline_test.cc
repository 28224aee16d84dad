/*
 * Drives whole runs of the program through a scripted console, then checks the final screen, the
 * returned status and which output files exist in a temporary folder. Every key is typed before
 * the run starts, and RunProgram consumes them in order: the file name ended by CR, then an answer
 * to the count question in the current edition, then one key for the closing prompt. The earlier
 * edition's key strings have no count answer. Running out of keys at the closing prompt still
 * returns 0, but running out at the count question returns 1 and writes nothing. Two tests build
 * the run on a five-slot list so that the capacity cut is reached with a few short lines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::Bg;
using fixture::Fg;
using fixture::ScreenText;
using fixture::StageRun;
using fixture::TempFolder;

// The whole key string must cover each prompt in the order the run asks for them, because nothing
// can be typed once RunProgram has started; the result is RunProgram's status.
int RunWith(StageRun& run, const std::string& keys, const Edition& edition = kCurrentEdition) {
  run.con.Type(keys);
  return RunProgram(run.con, run.state, edition);
}

// For both editions the title starts at column 25 of row 8, with column 24 left blank. Rows 9, 15
// and 17 stay fully blank. The credit lines on rows 10 to 14 and 16 start at column 27, and row 18
// holds the last credit.
TEST(Banner, TitleAndCreditsYellowOnCyanThenSixSeconds) {
  for (const Edition* e : {&kCurrentEdition, &kEarlierEdition}) {
    StageRun run;
    GIRIS(run.con, *e);
    const Screen& s = run.con.screen();
    EXPECT_EQ(ScreenText(s, 25, 8, int(e->title.size())), e->title);
    EXPECT_EQ(s.at(24, 8).ch, ' ');
    for (int y : {9, 15, 17}) EXPECT_EQ(std::string(s.Row(y)), std::string(80, ' ')) << y;
    for (int y : {10, 11, 12, 13, 14, 16}) {
      EXPECT_EQ(s.at(26, y).ch, ' ') << y;
      EXPECT_NE(s.at(27, y).ch, ' ') << y;
    }
    EXPECT_NE(s.at(25, 18).ch, ' ');
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.at(x, y).attr, 0x3E) << x << "," << y;
    EXPECT_FALSE(s.cursor_visible());
    EXPECT_EQ(run.con.delayed_ms(), 6000);
    EXPECT_EQ(s.y(), 18) << "the last credit line has no line end";
  }
}

// Keys: "metin", CR to end the name, 'e' for the count question, then 'X', which the closing
// prompt must leave in the queue (keys_left is 1). One line with reference 1 and two words is
// enough to create all three output files.
TEST(Run, CompleteRunEndsWithTheBluePromptAndLeavesTheKeyUnread) {
  TempFolder folder;
  folder.Write("metin.txt", "1 ev gel-di\r\n");
  StageRun run;
  EXPECT_EQ(RunWith(run, "metin\reX"), 0);
  const Screen& s = run.con.screen();
  EXPECT_EQ(ScreenText(s, 25, 21, 38), "Cikmak icin herhangi bir tusa basiniz.");
  EXPECT_EQ(Fg(s, 25, 21), 1);
  EXPECT_EQ(Bg(s, 25, 21), 3);
  EXPECT_EQ(ScreenText(s, 25, 17, 12), "Islem bitti.");
  EXPECT_EQ(run.con.keys_left(), 1u);
  EXPECT_TRUE(folder.Exists("metinDizin.txt"));
  EXPECT_TRUE(folder.Exists("MBS.txt"));
  EXPECT_TRUE(folder.Exists("EK.txt"));
}

// "yok" names a file that does not exist, and "bos" names a file holding only two empty lines.
// Both runs return 0 and show the prompt in foreground 4, and neither writes the index, MBS or EK.
TEST(Run, ErrorScreensEndWithTheRedPromptAndNoOutput) {
  for (std::string typed : {"yok\r", "bos\re"}) {
    TempFolder folder;
    folder.Write("bos.txt", "\r\n\r\n");
    StageRun run;
    EXPECT_EQ(RunWith(run, typed + "X"), 0);
    const Screen& s = run.con.screen();
    EXPECT_EQ(ScreenText(s, 25, 21, 38), "Cikmak icin herhangi bir tusa basiniz.");
    EXPECT_EQ(Fg(s, 25, 21), 4);
    EXPECT_FALSE(folder.Exists("MBS.txt") || folder.Exists("EK.txt") || folder.Exists("yokDizin.txt") ||
                 folder.Exists("bosDizin.txt"));
  }
}

// No key follows the file name, so the key queue is empty by the time the run reaches the closing
// prompt.
TEST(Run, TheEndOfTheKeysAtTheClosingPromptEndsTheRun) {
  TempFolder folder;
  StageRun run;
  EXPECT_EQ(RunWith(run, "yok\r"), 0);
}

// Neither 'x' nor 'q' settles the count question, so the keys run out there. The status is 1, and
// neither the index nor MBS is created.
TEST(Run, TheEndOfTheKeysAtTheCountQuestionStopsWithNothingWritten) {
  TempFolder folder;
  folder.Write("metin.txt", "1 ev\n");
  StageRun run;
  EXPECT_EQ(RunWith(run, "metin\rxq"), 1);
  EXPECT_FALSE(folder.Exists("metinDizin.txt") || folder.Exists("MBS.txt"));
}

// A directory named metinDizin.txt stands where the index would go. The run still reaches "Islem
// bitti.", names the file on row 19 in foreground 4, returns 1 and still writes MBS.
TEST(Run, AFileThatCannotBeWrittenIsNamedInRedAndTheStatusIs1) {
  TempFolder folder;
  folder.Write("metin.txt", "1 ev\n");
  ::mkdir("metinDizin.txt", 0755);
  StageRun run;
  EXPECT_EQ(RunWith(run, "metin\reX"), 1);
  const Screen& s = run.con.screen();
  EXPECT_EQ(ScreenText(s, 25, 17, 12), "Islem bitti.");
  const std::string warning = "Yazilamayan dosya: metinDizin.txt";
  EXPECT_EQ(ScreenText(s, 25, 19, int(warning.size())), warning);
  EXPECT_EQ(Fg(s, 25, 19), 4);
  EXPECT_EQ(ScreenText(s, 25, 21, 38), "Cikmak icin herhangi bir tusa basiniz.");
  EXPECT_TRUE(folder.Exists("MBS.txt"));
}

// After the name only 'X' remains, and it stays unread. The screen shows the title on row 9 and
// the input and output base names on rows 11 and 12. The prompt text is one character longer than
// the current edition's prompt.
TEST(Run, EarlierEditionScreenAfterACompleteRun) {
  TempFolder folder;
  folder.Write("siir.txt", "Bir g\xFCn bir ku\xFE\r\n");
  StageRun run;
  EXPECT_EQ(RunWith(run, "siir\rX", kEarlierEdition), 0);
  const Screen& s = run.con.screen();
  EXPECT_EQ(ScreenText(s, 25, 9, 13), "Kelimora 2.1a");
  EXPECT_EQ(ScreenText(s, 25, 11, 19), "Giris dosyasi: siir");
  EXPECT_EQ(ScreenText(s, 25, 12, 24), "Cikis dosyasi: siirDizin");
  EXPECT_EQ(ScreenText(s, 25, 17, 12), "Islem bitti.");
  EXPECT_EQ(ScreenText(s, 25, 21, 39), "Cikmak icin her hangi bir tusa basiniz.");
  EXPECT_EQ(Fg(s, 25, 21), 1);
  EXPECT_EQ(run.con.keys_left(), 1u);
  EXPECT_TRUE(folder.Exists("siirDizin.txt"));
}

}  // namespace
}  // namespace kelimora

namespace kelimora {
namespace {

// A text longer than the list: the run is complete and ends with 0, and a
// notice in white between "Islem bitti." and the prompt names the words
// read and the last line read; a write failure then keeps rows 19 and 20.
TEST(Run, ATextCutAtTheListsCapacityIsNamedOnTheFinalScreen) {
  // blocked puts a directory in place of the index file; status is the value RunProgram must
  // return.
  struct Case {
    const char* name;
    const Edition* edition;
    std::string keys;
    bool blocked;  // a folder in the way of the index
    int status;
  };
  const Case cases[] = {
      {"current", &kCurrentEdition, "metin\reX", false, 0},
      {"earlier", &kEarlierEdition, "metin\rX", false, 0},
      {"with a write failure", &kCurrentEdition, "metin\rhX", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Five slots: "1 a b" and "2 c d" give the current edition four
    // records, the fifth comes on line 3 and its neighbour is refused.
    folder.Write("metin.txt", "1 a b\r\n2 c d\r\n3 e f g\r\n4 h\r\n");
    if (c.blocked) ::mkdir("metinDizin.txt", 0755);
    // The run's state is built on this five-slot list instead of StageRun's default list, so the
    // cut falls inside a four-line text.
    EntryList small(5);
    RunState state(small);
    ScriptedConsole con;
    con.Type(c.keys);
    EXPECT_EQ(RunProgram(con, state, *c.edition), c.status);
    const Screen& s = con.screen();
    EXPECT_EQ(ScreenText(s, 25, 17, 12), "Islem bitti.");
    // The two editions stop on different lines of the same text, so the expected line number in
    // the notice is chosen per edition.
    const std::string line = c.edition == &kCurrentEdition ? "3" : "2";
    const std::string notice = "Kesildi: 5 kelime, son okunan satir " + line;
    // The cell just after the notice is checked as well, and must be blank.
    EXPECT_EQ(ScreenText(s, 25, 18, int(notice.size()) + 1), notice + " ");
    EXPECT_EQ(Fg(s, 25, 18), 15);
    if (c.blocked) {
      EXPECT_EQ(ScreenText(s, 25, 19, 33), "Yazilamayan dosya: metinDizin.txt");
      EXPECT_EQ(Fg(s, 25, 19), 4);
    } else {
      // Without a write failure, the whole of row 19 stays blank.
      EXPECT_EQ(ScreenText(s, 1, 19, 80), std::string(80, ' '));
      EXPECT_EQ(Fg(s, 25, 21), 1) << "the prompt keeps the stage's blue";
    }
    EXPECT_EQ(ScreenText(s, 25, 21, int(c.edition->closing_prompt.size())), c.edition->closing_prompt);
    EXPECT_TRUE(state.cut);
  }
}

// Filling the list exactly with the text's last word cuts nothing.
TEST(Run, ATextThatFillsTheListExactlyIsNotCut) {
  TempFolder folder;
  // The two lines give 2 + 3 = 5 word records, exactly the five slots. N ends at 5, cut stays
  // false, and row 18 stays blank.
  folder.Write("metin.txt", "1 a b\r\n2 c d e\r\n");
  EntryList small(5);
  RunState state(small);
  ScriptedConsole con;
  con.Type("metin\reX");
  EXPECT_EQ(RunProgram(con, state, kCurrentEdition), 0);
  EXPECT_EQ(state.N, 5);
  EXPECT_FALSE(state.cut);
  EXPECT_EQ(ScreenText(con.screen(), 1, 18, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace kelimora
