/*
 * Tests the earlier edition's reading stage and the frequency list it writes. Reading runs raw
 * bytes through fixture::StageRun, and the records produced are compared. The list is made by
 * reading, sorting the records with SIRALAMA, and calling the edition's write step inside a
 * TempFolder, and the file written there is returned. Expected lists are written with '\n' and
 * passed through Crlf.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/earlier_edition.h"
#include "stages/sorter.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::Crlf;
using fixture::StageRun;
using fixture::TempFolder;

TEST(EarlierReading, EveryTokenIsAWord) {
  const std::pair<std::string, std::string> cases[] = {
      {"Bir g\xFCn\n", "bir\nguzzzn\n"},
      {"I\xDEIK \xDDstanbul Dede D\xDCN\n", "hzzzszzzhzzzk\nistanbul\ndede\nduzzzn\n"},
      {"kitap. (kitap) a.b a/b\n", "kitap\nkitap\nab\nab\n"},
      {"kitap,kalem \x93tamam\x94\n", "kitapkalem\ntamam\n"},
      {"+5 -ler\t\xE2\xEE\xFB\n", "@yyy5\n@zzzler\naiu\n"},
      {" \t\n,;!\n", ""},
      {"a\rb\n\rc\x1a" "d\n", "a\nb\nc\n"},
  };
  for (const auto& [input, records] : cases) {
    // A fresh StageRun for each case, so no records carry over from the case before.
    StageRun run;
    ReadBytes(run, kEarlierEdition, input);
    EXPECT_EQ(run.Records(), records) << input;
  }
}

// The frequency list of a text, with the base name "siir".
std::string FrequencyList(const std::string& input) {
  TempFolder folder;
  StageRun run;
  ReadBytes(run, kEarlierEdition, input);
  // DOSAD is the base name of the output file: "siir" makes the list siirDizin.txt, which is read
  // back below.
  run.state.DOSAD.assign("siir");
  // Records are sorted over the range 1 to N before writing, because the expected lists are in
  // alphabetical order.
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  kEarlierEdition.write(run.con, run.state);
  // The earlier edition must write only its Dizin file, with none of the current edition's extra
  // files.
  EXPECT_FALSE(folder.Exists("MBS.txt") || folder.Exists("EK.txt") || folder.Exists("siirSorun.txt"));
  return folder.Read("siirDizin.txt");
}

TEST(FrequencyList, CountsEachDistinctWordInAlphabetOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"Bir g\xFCn bir ku\xFE\r\nKu\xFE u\xE7tu.\r\n",
       "bir\t2\ng\xFCn\t1\nku\xFE\t2\nu\xE7tu\t1\n\nToplam kelime:\t6\nMadde ba\xFE\xFD:\t4\n"},
      {"Ku\xFE ku\xFE Dede dede\n", "dede\t2\nku\xFE\t2\n\nToplam kelime:\t4\nMadde ba\xFE\xFD:\t2\n"},
      {"x", "x\t1\n\nToplam kelime:\t1\nMadde ba\xFE\xFD:\t1\n"},
      {"a.b a/b\n", "ab\t2\n\nToplam kelime:\t2\nMadde ba\xFE\xFD:\t1\n"},
      {"\xE7 c d\n", "c\t1\n\xE7\t1\nd\t1\n\nToplam kelime:\t3\nMadde ba\xFE\xFD:\t3\n"},
  };
  for (const auto& [input, list] : cases) {
    EXPECT_EQ(FrequencyList(input), Crlf(list)) << input;
  }
}

// In the first case, two words share their first 30 bytes and differ only after them, so they
// merge into one entry counted 2. In the second, the expected word keeps 29 repeats and ends in
// "sz".
TEST(FrequencyList, WordsEqualInTheir120KeyBytesAreOneEntry) {
  const std::string sh30(30, char(254));
  // 30 ş fill the key; what follows is cut off.
  EXPECT_EQ(FrequencyList(sh30 + "a " + sh30 + "b\n"),
            Crlf(sh30 + "\t2\n\nToplam kelime:\t2\nMadde ba\xFE\xFD:\t1\n"));
  // A substitute cut by the limit stays as the bytes left of it.
  EXPECT_EQ(FrequencyList("aa" + sh30 + "\n"),
            Crlf("aa" + std::string(29, char(254)) + "sz\t1\n\nToplam kelime:\t1\nMadde ba\xFE\xFD:\t1\n"));
}

}  // namespace
}  // namespace kelimora
