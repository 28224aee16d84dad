// --letters=keep: a text in the scholarly transcription keeps its letters
// in every output, and its head words stand in dictionary order; a text of
// the alphabet's own small letters gives the same files either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

using testing_process::In;

// Three lines in transcription: composed (NFC), the same decomposed (NFD),
// and composed after a byte order mark.
const std::string kNfc =
    "001 \u1E24\u0101l.i \u1E2Bal\u1E33.a hal \u1E32ur\u02BE\u0101n \u1E6Da\u014B h\u00E2l\u00E2 hala\r\n"
    "002 alem \u0101lem alem.ler \u02BFalem \u02BF\u0101lem.e alem-ci \u1E25al \u1E2Bal \u1E25al.e\r\n"
    "003 Dost Dervi\u015F Nefs \u0131\u1E63l\u0101\u1E25 \u0130lm I\u015Fk s\u0331ebeb \u201Cn\u0101z\u201D \u0259\r\n";
const std::string kNfd =
    "001 H\u0323a\u0304l.i h\u032Ealk\u0323.a hal K\u0323ur\u02BEa\u0304n t\u0323a\u014B ha\u0302la\u0302 hala\r\n"
    "002 alem a\u0304lem alem.ler \u02BFalem \u02BFa\u0304lem.e alem-ci h\u0323al h\u032Eal h\u0323al.e\r\n"
    "003 Dost Dervis\u0327 Nefs \u0131s\u0323la\u0304h\u0323 I\u0307lm Is\u0327k s\u0331ebeb \u201Cna\u0304z\u201D \u0259\r\n";
const std::string kBom = "\xEF\xBB\xBF";

// The head words in the order of the index, each with its count: a
// letter sorts with its base letter and after it only where the words are
// otherwise alike; ʿ and marks count for nothing; ŋ and ə come after z;
// capitals D and N are only capitals.
const std::string kHeadWords =
    "alem\t2\r\n\u0101lem\t1\r\n\u02BFalem\t1\r\n\u02BF\u0101lem\t1\r\nalem-\t1\r\n"
    "dervi\u015F\t1\r\ndost\t1\r\n"
    "hal\t1\r\n\u1E25al\t2\r\n\u1E25\u0101l\t1\r\n\u1E2Bal\t1\r\nhala\t1\r\nh\u00E2l\u00E2\t1\r\n\u1E2Bal\u1E33\t1\r\n"
    "\u0131\u1E63l\u0101\u1E25\t1\r\n\u0131\u015Fk\t1\r\nilm\t1\r\n\u1E33ur\u02BE\u0101n\t1\r\n"
    "n\u0101z\t1\r\nnefs\t1\r\ns\u0331ebeb\t1\r\n\u1E6Da\u014B\t1\r\n\u0259\t1\r\n";

TEST(Letters, KeptInDictionaryOrderWhateverTheFormOfTheText) {
  const std::string index_start =
      "Dizin\r\n\r\nS\u0131ra: a [\u00E2 \u0101] b c \u00E7 d D e \u00E9 f g \u011F h [\u1E25 \u1E2B] \u0131 i j "
      "k [\u1E33] l m n \u00F1 N o \u00F6 p q r s [\u1E63] \u015F t [\u1E6D] u \u00FC v w x y z [\u014B \u0259] "
      "(\u02BE \u02BF \u25CC\u0331)\r\n\r\n\r\nalem\r\n\ta. 2\r\n\ta.+ler 2\r\n\u0101lem\r\n\t\u0101. 2\r\n";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {{"NFC", kNfc}, {"NFD", kNfd}, {"NFC after a byte order mark", kBom + kNfc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "m.txt", c.text);
    testing_process::Result r = testing_process::Run(kCurrent, {"--letters=keep", "-q", "m"}, In(dir.path()));
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "MBS.txt"), kHeadWords);
    const std::string index = ReadFile(dir / "mDizin.txt");
    EXPECT_EQ(index.substr(0, index_start.size()), index_start);
    // A head word keeps its entries together: alem- after them all.
    EXPECT_NE(index.find("\t\u02BF.+e 2\r\nalem-\r\n\ta.-ci 2\r\n"), std::string::npos) << index;
    EXPECT_NE(index.find("Madde ba\u015F\u0131:\t23\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "EK.txt"),
              "\r\n+ler alem\r\n+e \u02BF\u0101lem\r\n-ci alem-\r\n+e \u1E25al\r\n+i \u1E25\u0101l\r\n+a \u1E2Bal\u1E33");
    // The inventory: kept letters as written, capitals apart; the quotes
    // dropped.
    const std::string characters = ReadFile(dir / "mKarakter.txt");
    for (const char* line : {"\u0101\tU+0101\tkorundu\t6\r\n", "\u1E24\tU+1E24\tkorundu\t1\r\n",
                             "\u1E25\tU+1E25\tkorundu\t3\r\n", "\u25CC\u0331\tU+0331\tkorundu\t1\r\n",
                             "\u201C\tU+201C\tatildi\t1\r\n"})
      EXPECT_NE(characters.find(line), std::string::npos) << line << characters;
    EXPECT_EQ(r.err, "kelimora: m.txt: 24 letters outside the alphabet kept as written, 2 characters dropped; "
                     "see mKarakter.txt\n");
  }
}

TEST(Letters, KeptInTheEarlierEditionsListAndTheHtmlPages) {
  TempDir dir;
  WriteFile(dir / "m.txt", kNfc);
  testing_process::Result r = testing_process::Run(kCurrent, {"--letters=keep", "--html", "-q", "m"}, In(dir.path()));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string page = ReadFile(dir / "mDizin.html");
  // The alphabet line names the text's letters beside their base letters.
  EXPECT_NE(page.find("<a href=\"#h12\">h</a><small>[\u1E25 \u1E2B]</small>"), std::string::npos);
  EXPECT_NE(page.find("<span>z</span><small>[\u014B \u0259]</small><small>(\u02BE \u02BF \u25CC\u0331)</small></nav>"),
            std::string::npos);
  size_t at = 0;
  for (const char* head : {"<dt>alem", "<dt>\u0101lem", "<dt>\u02BFalem", "<dt>alem-", "<h2 id=h5>d</h2>",
                           "<dt>dervi\u015F", "<dt>hal", "<dt>\u1E25al", "<dt>\u1E2Bal\u1E33", "<dt>\u1E6Da\u014B",
                           "<dt>\u0259"}) {
    const size_t next = page.find(head, at);
    ASSERT_NE(next, std::string::npos) << head;
    at = next;
  }

  r = testing_process::Run(kEarlier, {"--letters=keep", "-q", "m"}, In(dir.path()));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
  // Every token a word, "." dropped as this edition drops it, compared
  // whole (alem-ci before ʿāleme); the line numbers first.
  EXPECT_EQ(ReadFile(dir / "mDizin.txt"),
            "001\t1\r\n002\t1\r\n003\t1\r\nalem\t1\r\n\u0101lem\t1\r\n\u02BFalem\t1\r\nalem-ci\t1\r\n"
            "\u02BF\u0101leme\t1\r\nalemler\t1\r\ndervi\u015F\t1\r\ndost\t1\r\nhal\t1\r\n\u1E25al\t1\r\n\u1E2Bal\t1\r\n"
            "hala\t1\r\nh\u00E2l\u00E2\t1\r\n\u1E25ale\t1\r\n\u1E25\u0101li\t1\r\n\u1E2Bal\u1E33a\t1\r\n"
            "\u0131\u1E63l\u0101\u1E25\t1\r\n\u0131\u015Fk\t1\r\nilm\t1\r\n\u1E33ur\u02BE\u0101n\t1\r\n"
            "n\u0101z\t1\r\nnefs\t1\r\ns\u0331ebeb\t1\r\n\u1E6Da\u014B\t1\r\n\u0259\t1\r\n"
            "\r\nToplam kelime:\t28\r\nMadde ba\u015F\u0131:\t28\r\n");
}

// A text of the alphabet's own small letters gives the same files either
// way; a text whose lines begin with capitals files them under their small
// letters only with the letters kept; a Windows-1254 text keeps ê when told.
TEST(Letters, KeepAndFoldAgreeOnTheAlphabetsOwnLetters) {
  const char* outputs[] = {"mDizin.txt", "mSorun.txt", "MBS.txt", "EK.txt"};
  const std::string plain =
      "1 \u00E7ay\u0131r \u00E7al\u0131 ca.mi de\u011Fil \u015Fi\u015F \u00F6z.\u00FC ek-ler ekle ne\u00F1\r\n"
      "2 q.w x-y (z) 7/8 \u00E9te a.b-c +\u0131\r\n";
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier edition" : "current edition");
    TempDir fold, keep;
    WriteFile(fold / "m.txt", plain);
    WriteFile(keep / "m.txt", plain);
    const std::string& program = earlier ? kEarlier : kCurrent;
    ASSERT_EQ(testing_process::Run(program, {"--letters=fold", "-q", "m"}, In(fold.path())).status, 0);
    ASSERT_EQ(testing_process::Run(program, {"--letters=keep", "-q", "m"}, In(keep.path())).status, 0);
    for (const char* name : outputs) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Exists(fold / name), Exists(keep / name));
      EXPECT_EQ(ReadFile(fold / name), ReadFile(keep / name));
    }
  }

  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> args;
    std::string heads;  // MBS.txt
  };
  const std::string verse = "1 Dost Nefs\r\n2 dost zaman\r\n";
  const Case cases[] = {
      {"capitals D and N are letters of their own when folded", verse, {"--letters=fold"},
       "dost\t1\r\nDost\t1\r\nNefs\t1\r\nzaman\t1\r\n"},
      {"and only capitals when kept", verse, {"--letters=keep"}, "dost\t2\r\nnefs\t1\r\nzaman\t1\r\n"},
      {"a Windows-1254 text drops \u00EA", "1 r\xEAz k\xE2r\r\n", {}, "kar\t1\r\nrz\t1\r\n"},
      {"a UTF-8 text keeps its letters unless told", "1 Dost r\u00EAz\r\n", {},
       "dost\t1\r\nr\u00EAz\t1\r\n"},
      {"and folds them when told", "1 Dost r\u00EAz\r\n", {"--letters=fold"}, "Dost\t1\r\nrz\t1\r\n"},
      {"and keeps it when told, in UTF-8", "1 r\xEAz k\xE2r\r\n", {"--letters=keep"},
       "k\u00E2r\t1\r\nr\u00EAz\t1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "m.txt", c.text);
    std::vector<std::string> args = c.args;
    args.push_back("-q");
    args.push_back("m");
    testing_process::Result r = testing_process::Run(kCurrent, args, In(dir.path()));
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "MBS.txt"), c.heads);
  }

  testing_process::Result r = testing_process::Run(kCurrent, {"--letters=mixed", "m"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--letters=mixed: not a choice (keep or fold)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelimora
