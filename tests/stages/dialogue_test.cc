/*
 * Tests the dialogue stage AYRISTIRMA by queuing keys on a StageRun's console, calling the stage
 * once, and then checking the state it leaves (HATA, DOSAD, SAYIM, N, bar.SAHA, input_ended) and
 * the screen it draws. The Dialogue helper sets up the colours the stage expects before each call.
 * ExpectText checks one span's text and colours, and ExpectOnly checks every row of the screen.
 * Most tests create their input files in a fresh TempFolder before the call, because the stage
 * opens the named file within that same call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "apps/earlier_edition.h"
#include "stages/dialogue.h"
#include "apps/current_edition.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::Bg;
using fixture::Fg;
using fixture::ScreenText;
using fixture::StageRun;
using fixture::TempFolder;

// The dialogue as the run driver enters it: yellow on cyan, cursor hidden.
void Dialogue(StageRun& run, const std::string& keys, const Edition& edition = kCurrentEdition) {
  // Clearing SAHA first means the bar the stage stores can be compared with an empty starting
  // value.
  run.state.bar.SAHA.clear();
  run.con.TextColor(14);
  run.con.TextBackground(3);
  run.con.CursorOff();
  // The keys are queued before the call and the stage takes them as it waits. keys_left reports
  // how many it never read.
  run.con.Type(keys);
  AYRISTIRMA(run.con, run.state, edition);
}

// Expects text at (x, y) in the given foreground colour on cyan.
void ExpectText(const Screen& s, int x, int y, const std::string& text, int fg) {
  EXPECT_EQ(ScreenText(s, x, y, int(text.size())), text) << "row " << y;
  for (int i = 0; i < int(text.size()); ++i) {
    EXPECT_EQ(Fg(s, x + i, y), fg) << "row " << y << " col " << x + i;
    EXPECT_EQ(Bg(s, x + i, y), 3) << "row " << y << " col " << x + i;
  }
}

// Every row of the screen except the listed texts is blank.
void ExpectOnly(const Screen& s, std::initializer_list<std::tuple<int, int, std::string>> texts) {
  for (int y = 1; y <= s.height(); ++y) {
    // Each row starts as the full screen width of blanks, and each listed text is pasted at its
    // 1-based column (hence x - 1), so a stray character anywhere in a row fails that row.
    std::string want(size_t(s.width()), ' ');
    for (const auto& [x, ty, t] : texts)
      if (ty == y) want.replace(size_t(x - 1), t.size(), t);
    EXPECT_EQ(std::string(s.Row(y)), want) << "row " << y;
  }
}

TEST(Dialogue, MissingFileShowsTheNotFoundScreen) {
  // With the empty name, the quoted line must show two bare quote marks. Neither name exists in
  // the fresh folder.
  for (std::string name : {"yok", ""}) {
    TempFolder folder;
    StageRun run;
    // The trailing "e" is a spare key: one key left over proves that the stage never asked the
    // count question.
    Dialogue(run, name + "\re");
    const Screen& s = run.con.screen();
    EXPECT_EQ(run.state.HATA, 2);
    EXPECT_EQ(run.state.DOSAD.view(), name);
    EXPECT_EQ(run.state.SAYIM, 0);
    EXPECT_EQ(run.con.keys_left(), 1u) << "the question is not asked";
    const std::string quoted = "\"" + name + "\" adli dosya bulunamadi.";
    ExpectOnly(s, {{20, 8, "Isleme baslanamiyor."},
                   {20, 10, quoted},
                   {20, 12, "Oneri:"},
                   {20, 13, "1. Dosya adinda Turkceye ozgu harfleri kullanmayiniz."},
                   {20, 14, "2. Dosyayi duz metin olarak kaydediniz."},
                   {20, 15, "3. Dosyayi programin bulundugu klasore tasiyiniz."},
                   {20, 16, "4. Dosya adini dogru yaziniz."}});
    ExpectText(s, 20, 8, "Isleme baslanamiyor.", 4);
    ExpectText(s, 20, 10, quoted, 4);
    // The bottom-right cell is still cyan, so the cyan background reaches the whole screen.
    EXPECT_EQ(Bg(s, 80, 25), 3);
    EXPECT_EQ(s.attr() & 0x0F, 4) << "the closing prompt follows in red";
    EXPECT_FALSE(s.cursor_visible());
  }
}

TEST(Dialogue, NamePromptAndQuestionScreens) {
  TempFolder folder;
  folder.Write("deneme.txt", "1 a\n");
  StageRun run;
  std::string at_prompt, at_question;
  bool cursor_at_prompt = false;
  // No keys are queued, so each wait calls back here. The first wait records the name prompt and
  // types a name, the second records the question row and answers it, and later waits do nothing.
  run.con.OnWait([&](ScriptedConsole& con) {
    if (at_prompt.empty()) {
      at_prompt = ScreenText(con.screen(), 25, 11, 15);
      cursor_at_prompt = con.screen().cursor_visible();
      // Column 40 is 25 plus the 15 characters of "Giris dosyasi: ".
      EXPECT_EQ(con.screen().x(), 40);
      con.Type("deneme\r");
    } else if (at_question.empty()) {
      at_question = std::string(con.screen().Row(11));
      EXPECT_FALSE(con.screen().cursor_visible());
      con.Type("e");
    }
  });
  Dialogue(run, "");
  EXPECT_EQ(at_prompt, "Giris dosyasi: ");
  EXPECT_TRUE(cursor_at_prompt);
  EXPECT_EQ(at_question.substr(9, 60), "Her madde basindan sonra kac defa gectigi yazilsin mi? (E/H)");
  // The question begins at column 10, so the first 9 characters of the row are blank.
  EXPECT_EQ(at_question.substr(0, 9), std::string(9, ' '));
}

TEST(Dialogue, OnlyEAndHAnswerTheCountQuestion) {
  struct Case {
    const char* name;
    std::string keys;
    int SAYIM;
    size_t left;
  };
  // The two arrow cases send a 0 byte and then a code. Up's code, 0x48, is the ASCII value of 'H',
  // so it answers and leaves the "e" unread. Left's code is skipped, so the "e" answers instead.
  const Case cases[] = {
      {"e", "e", 1, 0},
      {"E", "E", 1, 0},
      {"h", "h", 0, 0},
      {"H", "H", 0, 0},
      {"x, 1 and Enter are ignored", "x1\rE", 1, 0},
      {"the Up arrow's code answers like H", std::string("\0\x48" "e", 3), 0, 1},
      {"the Left arrow's code is dropped", std::string("\0\x4B" "e", 3), 1, 0},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("t.txt", "1 a\n");
    StageRun run;
    // Starting from 7, which no answer produces, shows that every case overwrites SAYIM.
    run.state.SAYIM = 7;
    Dialogue(run, "t\r" + c.keys);
    EXPECT_EQ(run.state.SAYIM, c.SAYIM) << c.name;
    EXPECT_EQ(run.con.keys_left(), c.left) << c.name;
    EXPECT_EQ(run.state.HATA, 0) << c.name;
  }
}

TEST(Dialogue, InformationScreenStaysWithTheFullBlueBar) {
  TempFolder folder;
  // The file uses CRLF line ends. Each line gives one record, so N is 2.
  folder.Write("deneme.txt", "1 ev\r\n2 gel\r\n");
  StageRun run;
  Dialogue(run, "deneme\rh");
  const Screen& s = run.con.screen();
  EXPECT_EQ(run.state.HATA, 0);
  EXPECT_EQ(run.state.N, 2);
  // The full bar is 49 cells of character 223, filling columns 16 to 64.
  std::string bar(49, char(223));
  ExpectOnly(s, {{25, 9, "Kelimora 2.4.1"},
                 {25, 11, "Giris dosyasi: deneme"},
                 {25, 12, "Cikis dosyasi: denemeDizin"},
                 {25, 15, "1/3: Okunuyor..."},
                 {16, 17, bar}});
  ExpectText(s, 25, 9, "Kelimora 2.4.1", 14);
  ExpectText(s, 25, 12, "Cikis dosyasi: denemeDizin", 14);
  ExpectText(s, 25, 15, "1/3: Okunuyor...", 14);
  ExpectText(s, 16, 17, bar, 1);
  EXPECT_EQ(s.attr() & 0x0F, 1);
  EXPECT_EQ(run.state.bar.SAHA.view(), bar);
}

TEST(Dialogue, EarlierEditionKeepsTheNamePromptOnItsInformationScreen) {
  TempFolder folder;
  folder.Write("siir.txt", "Bir g\xFCn\n");
  StageRun run;
  Dialogue(run, "siir\r", kEarlierEdition);
  const Screen& s = run.con.screen();
  EXPECT_EQ(run.state.N, 2);  // the first word of a line counts too
  ExpectOnly(s, {{25, 9, "Kelimora 2.1a"},
                 {25, 11, "Giris dosyasi: siir"},
                 {25, 12, "Cikis dosyasi: siirDizin"},
                 {25, 15, "1/3: Okunuyor..."},
                 {16, 17, std::string(49, char(223))}});
}

TEST(Dialogue, TextsWithoutRecordsEndInTheNoRecordScreen) {
  struct Case {
    const char* name;
    std::string typed;
  };
  const Case cases[] = {
      {"empty file", "bos\re"},
      {"only a reference per line", "tek\re"},
      {"a folder part that does not exist", "yok/metin\re"},
      {"a folder named like the input", "klasor\re"},
      {"a name whose folder part is a file", "tek.txt/x\re"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    // "klasor" resolves to the folder klasor.txt. Every case, including a folder part that does
    // not exist, ends with HATA 1 and the no-record screen, not the not-found screen with HATA 2.
    folder.Write("bos.txt", "");
    folder.Write("tek.txt", "1\n2\n");
    ::mkdir("klasor.txt", 0755);
    StageRun run;
    Dialogue(run, c.typed);
    const Screen& s = run.con.screen();
    // The name shown in quotes is exactly what was typed before Enter.
    std::string name = c.typed.substr(0, c.typed.find('\r'));
    EXPECT_EQ(run.state.HATA, 1) << c.name;
    EXPECT_EQ(run.con.keys_left(), 0u) << c.name << ": the question was asked";
    ExpectOnly(s, {{25, 12, "Isleme devam edilemiyor."},
                   {25, 14, "\"" + name + "\" adli dosyada,"},
                   {25, 15, "dizin icin uygun kayit bulunamadi."}});
    ExpectText(s, 25, 12, "Isleme devam edilemiyor.", 4);
  }
}

TEST(Dialogue, NamesWithTurkishLettersAreUtf8OnDisk) {
  TempFolder folder;
  // The file name on disk is UTF-8, while the typed name uses single-byte letter codes, and DOSAD
  // keeps those typed bytes.
  folder.Write("\xC5\x9Fiir d\xC3\xBC\x7An.txt", "1 a\n");  // "şiir düzn.txt" in UTF-8
  StageRun run;
  Dialogue(run, "\xFEiir d\xFCzn\rh");
  EXPECT_EQ(run.state.HATA, 0);
  EXPECT_EQ(run.state.N, 1);
  EXPECT_EQ(run.state.DOSAD.view(), "\xFEiir d\xFCzn");
}

TEST(Dialogue, EndOfKeysAtTheQuestionStopsTheRun) {
  TempFolder folder;
  folder.Write("t.txt", "1 a\n");
  StageRun run;
  Dialogue(run, "t\r");
  // Only the name is queued, so the keys run out at the question. The stage then sets input_ended
  // and reads no records.
  EXPECT_TRUE(run.state.input_ended);
  EXPECT_EQ(run.state.N, 0);
}

}  // namespace
}  // namespace kelimora
