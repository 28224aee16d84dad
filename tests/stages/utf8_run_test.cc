// Whole runs of UTF-8 texts through the scripted console. Folded, as a
// Windows-1254 text is: the same index as the Windows-1254 text, in UTF-8,
// whatever the form of the UTF-8 (composed, decomposed, with a byte order
// mark); letters the code page lacks folded or dropped and named in
// <name>Karakter.txt and on the final screen. As the program reads it, a
// UTF-8 text keeps its letters, and the information screen says so.
#include <gtest/gtest.h>

#include <string>

#include "base/cp1254.h"
#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "output/output_file.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::Fg;
using fixture::ScreenText;
using fixture::StageRun;
using fixture::TempFolder;

// Windows-1254: Turkish letters in both cases, â, marks, an invalid word,
// quotes and an apostrophe the reading drops.
const std::string kText =
    "001 \xDDstanbul'da bal\xFDk\xE7\xFD a\xF0 \x93" "Beni\x94 I\xDEIK\r\n"
    "002 \xFE" "ehir.ler g\xF6r-\xFC" "n-d\xFC k\xE2tip a.b-c\r\n"
    "003 \xC7" "ocuk \xFC\xE7 ev.de D\xDCN\r\n";

// The text in decomposed form: every letter with a mark as its base
// letter and a combining mark.
std::string Decomposed(const std::string& cp1254_text) {
  std::string out;
  for (unsigned char c : cp1254_text) {
    switch (c) {
      case 0xFE: out += "s\xCC\xA7"; break;   // ş
      case 0xDE: out += "S\xCC\xA7"; break;   // Ş
      case 0xE7: out += "c\xCC\xA7"; break;   // ç
      case 0xC7: out += "C\xCC\xA7"; break;   // Ç
      case 0xF0: out += "g\xCC\x86"; break;   // ğ
      case 0xFC: out += "u\xCC\x88"; break;   // ü
      case 0xDC: out += "U\xCC\x88"; break;   // Ü
      case 0xF6: out += "o\xCC\x88"; break;   // ö
      case 0xDD: out += "I\xCC\x87"; break;   // İ
      case 0xE2: out += "a\xCC\x82"; break;   // â
      default: cp1254::AppendUtf8(out, c);
    }
  }
  return out;
}

struct Files {
  std::string index, problems, mbs, ek;
  bool characters;
  std::string info_row;  // row 13 of the information screen
};

// A run with a UTF-8 text's letters folded, or (keep) as the program runs.
Files RunOn(const std::string& text, const Edition& edition, const std::string& keys, bool keep = false) {
  TempFolder folder;
  folder.Write("metin.txt", text);
  StageRun run;
  run.state.fold_utf8_letters = !keep;
  run.con.Type(keys);
  EXPECT_EQ(RunProgram(run.con, run.state, edition), 0);
  return {folder.Read("metinDizin.txt"), folder.Read("metinSorun.txt"), folder.Read("MBS.txt"),
          folder.Read("EK.txt"), folder.Exists("metinKarakter.txt"), ScreenText(run.con.screen(), 25, 13, 33)};
}

TEST(Utf8Run, EveryFormOfTheTextGivesTheSameIndexInUtf8) {
  const std::string nfc = cp1254::ToUtf8(kText);
  const struct {
    const char* name;
    std::string text;
  } forms[] = {
      {"composed", nfc},
      {"decomposed", Decomposed(kText)},
      {"with a byte order mark", "\xEF\xBB\xBF" + nfc},
  };
  for (const Edition* edition : {&kCurrentEdition, &kEarlierEdition}) {
    const std::string keys = edition == &kCurrentEdition ? "metin\reX" : "metin\rX";
    const Files cp1254_files = RunOn(kText, *edition, keys);
    EXPECT_EQ(cp1254_files.info_row, std::string(33, ' '));
    for (const auto& form : forms) {
      SCOPED_TRACE(std::string(edition->program) + ", " + form.name);
      const Files utf8 = RunOn(form.text, *edition, keys);
      EXPECT_EQ(utf8.index, cp1254::ToUtf8(cp1254_files.index));
      EXPECT_EQ(utf8.problems, cp1254::ToUtf8(cp1254_files.problems));
      EXPECT_EQ(utf8.mbs, cp1254::ToUtf8(cp1254_files.mbs));
      EXPECT_EQ(utf8.ek, cp1254::ToUtf8(cp1254_files.ek));
      EXPECT_FALSE(utf8.characters) << "nothing was folded or dropped";
      EXPECT_EQ(utf8.info_row, "Kodlama: UTF-8" + std::string(19, ' '));
    }
    // As the program runs: the letters kept (k\u00E2tip, not katip), and
    // the screen says so.
    SCOPED_TRACE(std::string(edition->program) + ", letters kept");
    const Files kept = RunOn(nfc, *edition, keys, true);
    EXPECT_NE(kept.index.find("k\xC3\xA2tip"), std::string::npos) << kept.index;
    EXPECT_EQ(kept.info_row, "Kodlama: UTF-8, harfler korunuyor");
  }
}

// Transcription letters fold to their base letters; a Greek letter and an
// emoji are dropped without splitting their word; each is listed once
// with its count, and the final screen says how many.
TEST(Utf8Run, FoldedAndDroppedCharactersAreNamed) {
  TempFolder folder;
  folder.Write("metin.txt",
               "001 \xE1\xB8\xA5" "ad\xC4\xAB" "s \xE1\xB9\xA3" "al\xC4\x81t \xE1\xBA\x93uhr\r\n"   // ḥadīs ṣalāt ẓuhr
               "002 kal\xF0\x9F\x98\x80" "em \xCE\xB1\xCE\xB2 \xC4\x80" "de\xC3\xA9\r\n");            // kal😀em αβ Ādeé
  StageRun run;
  run.state.fold_utf8_letters = true;
  run.con.Type("metin\rhX");
  EXPECT_EQ(RunProgram(run.con, run.state, kCurrentEdition), 0);
  const std::string index = folder.Read("metinDizin.txt");
  for (const char* word : {"\r\nhadis\r\n", "\r\nsalat\r\n", "\r\nzuhr\r\n", "\r\nkalem\r\n", "\r\nade\xC3\xA9\r\n"})
    EXPECT_NE(index.find(word), std::string::npos) << word << "\n" << index;
  EXPECT_NE(index.find("Toplam kelime:\t5\r\n"), std::string::npos) << "the Greek word is gone whole";
  EXPECT_EQ(folder.Read("metinKarakter.txt"),
            "\xC4\x80\tU+0100\tA\t1\r\n"
            "\xC4\x81\tU+0101\ta\t1\r\n"
            "\xC4\xAB\tU+012B\ti\t1\r\n"
            "\xCE\xB1\tU+03B1\tatildi\t1\r\n"
            "\xCE\xB2\tU+03B2\tatildi\t1\r\n"
            "\xE1\xB8\xA5\tU+1E25\th\t1\r\n"
            "\xE1\xB9\xA3\tU+1E63\ts\t1\r\n"
            "\xE1\xBA\x93\tU+1E93\tz\t1\r\n"
            "\xF0\x9F\x98\x80\tU+1F600\tatildi\t1\r\n");
  const Screen& s = run.con.screen();
  EXPECT_EQ(ScreenText(s, 25, 17, 12), "Islem bitti.");
  EXPECT_EQ(ScreenText(s, 25, 18, 35), "Karakter: 6 donusturuldu, 3 atildi ");
  EXPECT_EQ(Fg(s, 25, 18), 15);
  EXPECT_EQ(Fg(s, 25, 21), 1);
}

// A run that folds and drops nothing erases the list of an earlier one,
// which would describe another text.
TEST(Utf8Run, ARunWithNothingFoldedRemovesAnEarlierCharacterList) {
  for (const std::string& text : {kText, cp1254::ToUtf8(kText)}) {
    TempFolder folder;
    folder.Write("metin.txt", text);
    folder.Write("metinKarakter.txt", "eski\r\n");
    StageRun run;
    run.state.fold_utf8_letters = true;
    run.con.Type("metin\rhX");
    EXPECT_EQ(RunProgram(run.con, run.state, kCurrentEdition), 0);
    EXPECT_FALSE(folder.Exists("metinKarakter.txt"));
  }
}

// The sample text in both encodings gives the same index, folded.
TEST(Utf8Run, TheSampleInBothEncodingsGivesTheSameIndex) {
  const std::string examples = std::string(KELIMORA_SOURCE_DIR) + "/examples/";
  const std::string cp1254_text = testing_files::ReadFile(examples + "ornek.txt");
  const std::string utf8_text = testing_files::ReadFile(examples + "ornek-utf8.txt");
  ASSERT_FALSE(cp1254_text.empty());
  EXPECT_EQ(utf8_text, cp1254::ToUtf8(cp1254_text));
  const Files a = RunOn(cp1254_text, kCurrentEdition, "metin\reX");
  const Files b = RunOn(utf8_text, kCurrentEdition, "metin\reX");
  EXPECT_EQ(b.index, cp1254::ToUtf8(a.index));
}

}  // namespace
}  // namespace kelimora
