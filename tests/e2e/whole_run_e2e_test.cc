// Whole runs of both programs in a real terminal: the typed name, the
// answer, the stage screens ending in "Islem bitti." in blue with the
// closing prompt, and the output files byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/tmux.h"
#include "tests/testing/files.h"
#include "tests/testing/process.h"

namespace kelimora::e2e {
namespace {

constexpr int kBlue = 34, kCyanBg = 46;
constexpr int kBannerMs = 5000;
constexpr int kRunMs = 20000;  // banner, reading, sorting, writing

using testing_files::WriteFile;

void ExpectBlueOnCyan(const ScreenShot& s, int x, int y, int len) {
  for (int i = 0; i < len; ++i) {
    EXPECT_EQ(s.at(x + i, y).fg, kBlue) << "column " << x + i << " row " << y;
    EXPECT_EQ(s.at(x + i, y).bg, kCyanBg) << "column " << x + i << " row " << y;
  }
}

// Types the text's name at the name prompt and the answer to the count
// question, and waits for the closing prompt of the current edition.
void NameAndAnswer(TmuxRun& run, const char* name, const char* answer) {
  run.Type(name);
  run.Press("Enter");
  ASSERT_TRUE(run.WaitForText(10, 11, "Her madde basindan sonra", kRunMs)) << run.Capture().Dump();
  run.Type(answer);
  ASSERT_TRUE(run.WaitForText(25, 21, "Cikmak icin herhangi bir tusa basiniz.", kRunMs)) << run.Capture().Dump();
}

TEST(WholeRun, IndexWithCountsFromTheTypedNameToTheFiles) {
  TmuxRun run(KELIMORA_BIN);
  WriteFile(run.folder() + "/metin.txt", "003 gel- gel-di\r\n012 ev gel-di\r\n015 ev.ler ev\r\n");
  ASSERT_TRUE(run.WaitForText(25, 8, "Kelimora 2.4.1", kBannerMs)) << run.Capture().Dump();
  ASSERT_TRUE(run.WaitForText(25, 11, "Giris dosyasi: ", kRunMs)) << run.Capture().Dump();
  ASSERT_NO_FATAL_FAILURE(NameAndAnswer(run, "metin", "e"));
  ScreenShot s = run.Capture();
  EXPECT_EQ(s.Text(25, 9, 14), "Kelimora 2.4.1");
  EXPECT_EQ(s.Text(25, 11, 20), "Giris dosyasi: metin");
  EXPECT_EQ(s.Text(25, 12, 25), "Cikis dosyasi: metinDizin");
  EXPECT_EQ(s.Text(25, 17, 12), "Islem bitti.");
  ExpectBlueOnCyan(s, 25, 17, 12);
  ExpectBlueOnCyan(s, 25, 21, 38);
  run.Press("x");
  EXPECT_EQ(run.WaitForExit(), 0);

  const std::string alphabet =
      "S\xFDra: a b c \xE7 d D e \xE9 f g \xF0 h \xFD i j k l m n \xF1 N o \xF6 p q r s \xFE t u \xFC v w x y z";
  EXPECT_EQ(run.ReadFile("metinDizin.txt"),
            "Dizin\r\n\r\n" + alphabet +
                "\r\n\r\nev\r\n\te. 12, 15\r\n\te.+ler 15\r\n\t[=3]\r\ngel-\r\n\tg. 3\r\n\tg.-di 3, 12\r\n"
                "\t[=3]\r\n\r\n\r\nToplam kelime:\t6\r\nGe\xE7" "erli kelime:\t6\r\nGe\xE7" "ersiz kelime:\t0\r\n"
                "Alt madde:\t4\r\nMadde ba\xFE\xFD:\t2\r\n");
  EXPECT_EQ(run.ReadFile("MBS.txt"), "ev\t3\r\ngel-\t3\r\n");
  EXPECT_EQ(run.ReadFile("EK.txt"), "\r\n+ler ev\r\n-di gel-");
  EXPECT_EQ(run.ReadFile("metinSorun.txt"), "") << "no problem file after a clean run";
}

TEST(WholeRun, EarlierEditionWritesItsFrequencyList) {
  TmuxRun run(KELIMORA_21A_BIN);
  WriteFile(run.folder() + "/siir.txt", "Bir g\xFCn bir ku\xFE\r\nKu\xFE u\xE7tu.\r\n");
  ASSERT_TRUE(run.WaitForText(25, 8, "Kelimora 2.1a", kBannerMs)) << run.Capture().Dump();
  ASSERT_TRUE(run.WaitForText(25, 11, "Giris dosyasi: ", kRunMs)) << run.Capture().Dump();
  run.Type("siir");
  run.Press("Enter");
  ASSERT_TRUE(run.WaitForText(25, 21, "Cikmak icin her hangi bir tusa basiniz.", kRunMs)) << run.Capture().Dump();
  ScreenShot s = run.Capture();
  EXPECT_EQ(s.Text(25, 9, 13), "Kelimora 2.1a");
  EXPECT_EQ(s.Text(25, 11, 19), "Giris dosyasi: siir");
  EXPECT_EQ(s.Text(25, 12, 24), "Cikis dosyasi: siirDizin");
  EXPECT_EQ(s.Text(25, 17, 12), "Islem bitti.");
  ExpectBlueOnCyan(s, 25, 21, 39);
  run.Press("Enter");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(run.ReadFile("siirDizin.txt"),
            "bir\t2\r\ng\xFCn\t1\r\nku\xFE\t2\r\nu\xE7tu\t1\r\n\r\nToplam kelime:\t6\r\nMadde ba\xFE\xFD:\t4\r\n");
  EXPECT_EQ(run.ReadFile("MBS.txt"), "");
}

// A UTF-8 text in a real terminal: the information screen says so on its
// free row, the final screen names what was folded and dropped in white
// (a notice, not the red of a failure), and the index is in UTF-8.
TEST(WholeRun, AUtf8TextIsNamedAndItsCharactersCounted) {
  TmuxRun run(KELIMORA_BIN);
  WriteFile(run.folder() + "/metin.txt", "001 \xE1\xB8\xA5" "ad\xC4\xAB" "s \xCE\xB1 ba\xC5\x9F\r\n");  // ḥadīs α baş
  ASSERT_TRUE(run.WaitForText(25, 11, "Giris dosyasi: ", kBannerMs + kRunMs)) << run.Capture().Dump();
  ASSERT_NO_FATAL_FAILURE(NameAndAnswer(run, "metin", "h"));
  ScreenShot s = run.Capture();
  EXPECT_EQ(s.Text(25, 13, 33), "Kodlama: UTF-8, harfler korunuyor");
  EXPECT_EQ(s.Text(25, 17, 12), "Islem bitti.");
  EXPECT_EQ(s.Text(25, 18, 29), "Karakter: 3 korundu, 0 atildi");
  EXPECT_EQ(s.at(25, 18).fg, 97) << "white";
  EXPECT_EQ(s.at(25, 18).bg, kCyanBg);
  ExpectBlueOnCyan(s, 25, 21, 38);
  run.Press("x");
  EXPECT_EQ(run.WaitForExit(), 0);
  const std::string index = run.ReadFile("metinDizin.txt");
  EXPECT_NE(index.find("\r\nba\xC5\x9F\r\n\tb. 1\r\n"), std::string::npos) << index;
  EXPECT_NE(index.find("\r\n\xE1\xB8\xA5" "ad\xC4\xAB" "s\r\n"), std::string::npos) << index;  // ḥadīs as written
  EXPECT_NE(run.ReadFile("metinKarakter.txt").find("\tU+1E25\tkorundu\t1\r\n"), std::string::npos);
}

// An interactive run whose standard output is a file, with the keys from
// a file: no escape sequence reaches the file, only the last screen's
// text; the files are written as in a terminal.
TEST(WholeRun, StandardOutputIntoAFileGetsPlainText) {
  testing_files::TempDir dir;
  WriteFile(dir / "metin.txt", "003 gel- gel-di\r\n012 ev gel-di\r\n");
  testing_process::Options options;
  options.folder = dir.path();
  options.input = "metin\nE\n";
  testing_process::Result r = testing_process::Run(KELIMORA_BIN, {}, options);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_NE(r.out.find("Islem bitti.\nCikmak icin herhangi bir tusa basiniz.\n"), std::string::npos) << r.out;
  EXPECT_TRUE(testing_files::Exists(dir / "metinDizin.txt"));
}

}  // namespace
}  // namespace kelimora::e2e
