// The marking assistant (--suggest) run as a real process on a small text
// with every kind of slip: an unmarked word, a mark at another place, "-"
// against ".", and a form the text never marks that splits two ways.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/cp1254.h"
#include "tests/testing/files.h"
#include "tests/testing/process.h"

namespace kelimora {
namespace {

using testing_files::Exists;
using testing_files::ReadFile;
using testing_files::TempDir;
using testing_files::WriteFile;

const std::string kCurrent = KELIMORA_BIN;
const std::string kEarlier = KELIMORA_21A_BIN;

// Windows-1254: "İstanbul" begins with the byte DD, "ı" is FD.
const std::string kText =
    "001 Kitap.lar ev.ler.de gel-di yaz-\r\n"
    "002 kitap.lar ev.ler.de gel-di kaz-d\xFD bak-an\r\n"
    "003 kitaplar. ev.lerde gel.di kaza.da oda.n\r\n"
    "004 Kitaplar evlerde geldi kazan yaz,\r\n"
    "005 \xDDstanbul'.un \xDDstanbul'un ve ve\r\n";

// Only the suggested marks inserted: "kitaplar" and "yaz" are marked one
// way elsewhere; "evlerde" and "geldi" two ways, so they stay as they are.
const std::string kMarked =
    "001 Kitap.lar ev.ler.de gel-di yaz-\r\n"
    "002 kitap.lar ev.ler.de gel-di kaz-d\xFD bak-an\r\n"
    "003 kitap.lar. ev.lerde gel.di kaza.da oda.n\r\n"
    "004 Kitap.lar evlerde geldi kazan yaz-,\r\n"
    "005 \xDDstanbul'.un \xDDstanbul'.un ve ve\r\n";

const std::string kReport =
    "Tutars\xFDz bi\xE7imler: 5\r\n"
    "kitaplar: kitap.lar 2 (1, 2); kitaplar 2 (3, 4)\r\n"
    "evlerde: ev.ler.de 2 (1, 2); ev.lerde 1 (3); evlerde 1 (4)\r\n"
    "geldi: gel-di 2 (1, 2); gel.di 1 (3); geldi 1 (4)\r\n"
    "yaz: yaz- 1 (1); yaz 1 (4)\r\n"
    "istanbulun: istanbul.un 1 (5); istanbulun 1 (5)\r\n"
    "\xD6nerilen i\xFE" "aretler: 4\r\n"
    "3: kitaplar. -> kitap.lar.\r\n"
    "4: Kitaplar -> Kitap.lar\r\n"
    "4: yaz, -> yaz-,\r\n"
    "5: \xDDstanbul'un -> \xDDstanbul'.un\r\n"
    "Tahminler: 1\r\n"
    "kazan 1: kaz-an (kaz- 1, -an 1); kaza.n (kaza. 1, .n 1)\r\n";

const std::string kCounts = "kelimora: metin.txt: 5 inconsistent forms, 4 suggested marks, 1 guess\n";

// True when `marked` is `text` with some "." and "-" inserted and nothing
// else changed.
bool OnlyMarksInserted(const std::string& text, const std::string& marked) {
  size_t i = 0;
  for (char c : marked) {
    if (i < text.size() && text[i] == c) {
      ++i;
    } else if (c != '.' && c != '-') {
      return false;
    }
  }
  return i == text.size();
}

using testing_process::RunIn;

TEST(Suggest, ReportsAndMarksInBothEncodings) {
  // NFD letters (u and a combining diaeresis) and a typographic
  // apostrophe: a mark goes after a letter's combining marks and before
  // the next letter, wherever the dropped characters are.
  const std::string nfd =
      "001 k\xC3\xB6pr\xC3\xBC.de y\xC3\xBCr\xC3\xBC- \xC4\xB0stanbul\xE2\x80\x99.un\r\n"
      "002 k\xC3\xB6pru\xCC\x88" "de yu\xCC\x88ru\xCC\x88, \xC4\xB0stanbul\xE2\x80\x99un\r\n";
  const std::string nfd_marked =
      "001 k\xC3\xB6pr\xC3\xBC.de y\xC3\xBCr\xC3\xBC- \xC4\xB0stanbul\xE2\x80\x99.un\r\n"
      "002 k\xC3\xB6pru\xCC\x88.de yu\xCC\x88ru\xCC\x88-, \xC4\xB0stanbul\xE2\x80\x99.un\r\n";
  struct Case {
    const char* name;
    std::string text, marked, report, counts;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"Windows-1254", kText, kMarked, kReport, kCounts, {"--suggest", "-q", "metin"}},
      {"UTF-8", cp1254::ToUtf8(kText), cp1254::ToUtf8(kMarked), cp1254::ToUtf8(kReport), kCounts,
       {"-c", "--suggest", "metin"}},
      {"UTF-8, decomposed letters", nfd, nfd_marked, "", "3 inconsistent forms, 3 suggested marks, 0 guesses",
       {"--suggest", "-q", "--encoding=utf-8", "metin.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "metin.txt", c.text);
    const testing_process::Result r = RunIn(dir.path(), kCurrent, c.args);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.counts), std::string::npos) << r.err;
    EXPECT_TRUE(Exists(dir / "metinDizin.txt"));
    const std::string marked = ReadFile(dir / "metinIsaretli.txt");
    EXPECT_EQ(marked, c.marked);
    EXPECT_TRUE(OnlyMarksInserted(c.text, marked));
    if (!c.report.empty()) {
      EXPECT_EQ(ReadFile(dir / "metinOneri.txt"), c.report);
    }
    EXPECT_EQ(ReadFile(dir / "metin.txt"), c.text) << "the text is left alone";
  }
}

TEST(Suggest, OnlyWhenAskedAndOnlyByTheCurrentEdition) {
  TempDir dir;
  WriteFile(dir / "metin.txt", kText);
  testing_process::Result r = RunIn(dir.path(), kCurrent, {"-q", "metin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(Exists(dir / "metinOneri.txt"));
  EXPECT_FALSE(Exists(dir / "metinIsaretli.txt"));

  r = RunIn(dir.path(), kEarlier, {"--suggest", "metin"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("kelimora-2.1a: --suggest: unknown option"), std::string::npos) << r.err;
}

// A report that cannot be written is a failure like any output's; the
// marked copy is written all the same.
TEST(Suggest, AReportThatCannotBeWrittenEndsWith1) {
  TempDir dir;
  WriteFile(dir / "metin.txt", kText);
  ASSERT_EQ(::mkdir((dir / "metinOneri.txt").c_str(), 0755), 0);
  const testing_process::Result r = RunIn(dir.path(), kCurrent, {"-q", "--suggest", "metin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kelimora: metinOneri.txt: not written, the earlier file kept: Is a directory"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(dir / "metinIsaretli.txt"), kMarked);
}

// The assistant reads the text beside the making of the index; when the
// index is not made, its files are not put in place either.
TEST(Suggest, NothingInPlaceWhenTheIndexIsNotMade) {
  TempDir dir;
  WriteFile(dir / "metin.txt", "001\r\n002 ,\r\n");
  WriteFile(dir / "metinOneri.txt", "earlier");
  const testing_process::Result r = RunIn(dir.path(), kCurrent, {"-q", "--suggest", "metin"});
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(ReadFile(dir / "metinOneri.txt"), "earlier");
  EXPECT_FALSE(Exists(dir / "metinIsaretli.txt"));
  EXPECT_TRUE(testing_files::TemporaryFiles(dir.path()).empty());
}

}  // namespace
}  // namespace kelimora
