// The conventions options as real processes: each against the plain run
// of the text it stands for (zero-padded numbers, numbered lines, "."
// marks, CR LF files), byte for byte; verse numbers in natural order; the
// frequency list by count; a batch loop run twice; usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/testing/files.h"
#include "tests/testing/process.h"

namespace kelimora {
namespace {

using testing_files::Entries;
using testing_files::Exists;
using testing_files::ReadFile;
using testing_files::TempDir;
using testing_files::WriteFile;

const std::string kCurrent = KELIMORA_BIN;
const std::string kEarlier = KELIMORA_21A_BIN;

using testing_process::RunIn;

std::string WithoutCr(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// Verse numbers as typed, a word of each kind of mark, an invalid word.
const std::string kVerse = "4 bu ev.ler\r\n36 bu gel-di\r\n8 bu ev\r\n1 bu a.b-c\r\n37 bu\r\n44 bu ev.ler\r\n";
const std::string kVersePadded =
    "04 bu ev.ler\r\n36 bu gel-di\r\n08 bu ev\r\n01 bu a.b-c\r\n37 bu\r\n44 bu ev.ler\r\n";

// Prose of twelve lines (so that 10 comes after 9), an empty one among
// them, and the same with the lines numbered.
std::string Prose(bool numbered) {
  const char* lines[] = {"Bir g\xFCn ev.de", "", "ev de bir", "gel-di o", "bir", "iki \xFC\xE7",
                         "ev.ler",          "d\xF6rt", "be\xFE", "ev", "bir ev", "on iki"};
  std::string text;
  int n = 0;
  for (const char* line : lines) {
    ++n;
    if (numbered) text += (n < 10 ? "0" : "") + std::to_string(n) + " ";
    text += line;
    text += "\r\n";
  }
  return text;
}

struct Equivalence {
  const char* name;
  std::vector<std::string> args;  // before NAME
  std::string text;
  std::vector<std::string> plain_args;
  std::string plain_text;
  // Outputs compared: the file of the run with the options, the plain
  // run's file; plain ones with CR LF turned into LF when lf.
  std::vector<std::pair<std::string, std::string>> files;
  bool lf = false;
};

// The problem file shows references as written: not compared where they
// are written otherwise.
const std::vector<std::pair<std::string, std::string>> kIndexFilesButProblems = {
    {"metinDizin.txt", "metinDizin.txt"}, {"MBS.txt", "MBS.txt"}, {"EK.txt", "EK.txt"}};
const std::vector<std::pair<std::string, std::string>> kIndexFiles = {
    {"metinDizin.txt", "metinDizin.txt"}, {"metinSorun.txt", "metinSorun.txt"},
    {"MBS.txt", "MBS.txt"}, {"EK.txt", "EK.txt"}};

// The run with the options and the plain run of the text it stands for
// give the same statistics and the same files.
void ExpectEquivalent(const Equivalence& c) {
  SCOPED_TRACE(c.name);
  const bool earlier = std::string(c.name).find("earlier") != std::string::npos;
  const std::string& program = earlier ? kEarlier : kCurrent;
  TempDir with, plain;
  WriteFile(with / "metin.txt", c.text);
  WriteFile(plain / "metin.txt", c.plain_text);
  std::vector<std::string> args = c.args, plain_args = c.plain_args;
  args.push_back("metin");
  plain_args.push_back("metin");
  const testing_process::Result r = RunIn(with.path(), program, args);
  const testing_process::Result p = RunIn(plain.path(), program, plain_args);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(r.out, p.out) << "the statistics";
  for (const auto& [mine, theirs] : c.files) {
    SCOPED_TRACE(mine);
    ASSERT_EQ(Exists(with / mine), Exists(plain / theirs));
    const std::string expected = ReadFile(plain / theirs);
    EXPECT_EQ(ReadFile(with / mine), c.lf ? WithoutCr(expected) : expected);
  }
}

TEST(Conventions, EachOptionGivesTheFilesOfTheTextItStandsFor) {
  const Equivalence cases[] = {
      {"natural references: the numbers zero-padded", {"-c", "--refs=natural"}, kVerse, {"-c"}, kVersePadded,
       kIndexFilesButProblems},
      {"line numbers: the lines numbered", {"-c", "--line-numbers"}, Prose(false), {"-c"}, Prose(true),
       kIndexFilesButProblems},
      {"'+' marks: '.' marks, the suffix after the first as written",
       {"--suffix-marks=.+"}, "1 ev+ler ev+ler+i ev.ler+i kitap+ +5 12+3\r\n2+ ev+de\r\n",
       {}, "1 ev.ler ev.ler+i ev.ler+i kitap. .5 12.3\r\n2+ ev.de\r\n", kIndexFiles},
      {"apostrophes: '.' marks, in Windows-1254", {"--suffix-marks=.'"},
       "1 \xDDstanbul'a Yunus\x92un ev'in'de ev.de'ki 'ten\r\n2' ev'\r\n",
       {}, "1 \xDDstanbul.a Yunus.un ev.inde ev.deki .ten\r\n2 ev.\r\n", kIndexFiles},
      {"the typographic apostrophe, in UTF-8 (either apostrophe marks both)", {"--suffix-marks=.\xE2\x80\x99+"},
       "1 \xC4\xB0stanbul\xE2\x80\x99" "a \xC4\xB0zmir'e ev+ler\r\n",
       {}, "1 \xC4\xB0stanbul.a \xC4\xB0zmir.e ev.ler\r\n", kIndexFiles},
      {"LF line ends", {"-c", "--newline=lf", "--suggest"}, kVerse, {"-c", "--suggest"}, kVerse,
       {{"metinDizin.txt", "metinDizin.txt"}, {"metinSorun.txt", "metinSorun.txt"}, {"MBS.txt", "MBS.txt"},
        {"EK.txt", "EK.txt"}, {"metinOneri.txt", "metinOneri.txt"}, {"metinIsaretli.txt", "metinIsaretli.txt"}},
       true},
      {"beside the text", {"--beside"}, kVerse, {}, kVerse,
       {{"metinMBS.txt", "MBS.txt"}, {"metinEK.txt", "EK.txt"}, {"metinDizin.txt", "metinDizin.txt"}}},
      {"all of them at once", {"-c", "--refs=natural", "--suffix-marks=.+", "--beside", "--newline=lf"},
       "4 ev+ler\r\n36 ev+ler gel-di\r\n8 ev.i\r\n", {"-c"}, "04 ev.ler\r\n36 ev.ler gel-di\r\n08 ev.i\r\n",
       {{"metinDizin.txt", "metinDizin.txt"}, {"metinMBS.txt", "MBS.txt"}, {"metinEK.txt", "EK.txt"}}, true},
      {"the earlier edition with LF line ends", {"--newline=lf"}, kVerse, {}, kVerse,
       {{"metinDizin.txt", "metinDizin.txt"}}, true},
  };
  for (const Equivalence& c : cases) ExpectEquivalent(c);
}

// A scholar's transcription, its letters kept, under each option: the
// same files as the plain text it stands for, read with the letters kept.
TEST(Conventions, WithTheLettersKept) {
  const std::string keep = "--letters=keep";
  const Equivalence cases[] = {
      {"'+' marks in transcription: '.' marks",
       {keep, "--suffix-marks=.+"},
       "1 \u02BF\u0101\u015F\u0131\u1E33+a ev+ler ev+ler+i \u1E24\u0101l+i \u1E25\u0101l.i+\u015Fu +\u0101\r\n"
       "2 \u02BF\u0101\u015F\u0131\u1E33 ev\r\n",
       {keep},
       "1 \u02BF\u0101\u015F\u0131\u1E33.a ev.ler ev.ler+i \u1E24\u0101l.i \u1E25\u0101l.i+\u015Fu .\u0101\r\n"
       "2 \u02BF\u0101\u015F\u0131\u1E33 ev\r\n",
       kIndexFiles},
      {"natural references in transcription: the numbers zero-padded",
       {"-c", keep, "--refs=natural"},
       "4 \u1E25\u0101l ev+ler\r\n36 \u1E25\u0101l\r\n8 \u1E25\u0101l \u1E33ul.a\r\n15a \u1E25\u0101l\r\n",
       {"-c", keep},
       "04 \u1E25\u0101l ev+ler\r\n36 \u1E25\u0101l\r\n08 \u1E25\u0101l \u1E33ul.a\r\n15a \u1E25\u0101l\r\n",
       kIndexFilesButProblems},
      {"line numbers in transcription: the lines numbered",
       {keep, "--line-numbers"},
       "\u1E24\u0101l.i\r\n\r\nDost \u1E25\u0101l\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n\u1E25\u0101l ev\r\n",
       {keep},
       "01 \u1E24\u0101l.i\r\n02\r\n03 Dost \u1E25\u0101l\r\n04 b\r\n05 c\r\n06 d\r\n07 e\r\n08 f\r\n"
       "09 g\r\n10 \u1E25\u0101l ev\r\n",
       kIndexFilesButProblems},
      {"apostrophes in transcription (both kinds)",
       {keep, "--suffix-marks=.'"},
       "1 \u0130stanbul'a Y\u016Bnus\u2019u\u00F1 ev'in'de \u1E33ul.\u2019a\r\n",
       {keep},
       "1 \u0130stanbul.a Y\u016Bnus.u\u00F1 ev.inde \u1E33ul.a\r\n",
       kIndexFiles},
      {"apostrophes in Windows-1254 with the letters kept",
       {keep, "--encoding=cp1254", "--suffix-marks=.'"},
       "1 \xDDstanbul'a r\xEAz\x92i k\xE2r\r\n",
       {keep, "--encoding=cp1254"},
       "1 \xDDstanbul.a r\xEAz.i k\xE2r\r\n",
       kIndexFiles},
      {"all of them at once",
       {"-c", keep, "--refs=natural", "--suffix-marks=.+", "--beside", "--newline=lf"},
       "4 \u02BF\u0101\u015F\u0131\u1E33+a\r\n36 \u02BF\u0101\u015F\u0131\u1E33+a gel-di\r\n8 ev+i\r\n",
       {"-c", keep},
       "04 \u02BF\u0101\u015F\u0131\u1E33.a\r\n36 \u02BF\u0101\u015F\u0131\u1E33.a gel-di\r\n08 ev.i\r\n",
       {{"metinDizin.txt", "metinDizin.txt"}, {"metinMBS.txt", "MBS.txt"}, {"metinEK.txt", "EK.txt"}}, true},
  };
  for (const Equivalence& c : cases) ExpectEquivalent(c);
}

// References by their numbers and line numbers, the letters kept: shown
// as written, in natural order, beside the kept first letter.
TEST(Conventions, NaturalOrderWithTheLettersKept) {
  TempDir dir;
  WriteFile(dir / "metin.txt", "4 \u1E25\u0101l\r\n36 \u1E25\u0101l\r\n8 \u1E25\u0101l\r\n");
  ASSERT_EQ(RunIn(dir.path(), kCurrent, {"-q", "--letters=keep", "--refs=natural", "metin"}).status, 0);
  std::string index = ReadFile(dir / "metinDizin.txt");
  EXPECT_NE(index.find("\u1E25\u0101l\r\n\t\u1E25. 4, 8, 36\r\n"), std::string::npos) << index;

  WriteFile(dir / "metin.txt", "\u1E25\u0101l\r\n\r\nev \u1E25\u0101l\r\n");
  ASSERT_EQ(RunIn(dir.path(), kCurrent, {"-q", "--letters=keep", "--line-numbers", "metin"}).status, 0);
  index = ReadFile(dir / "metinDizin.txt");
  EXPECT_NE(index.find("\u1E25\u0101l\r\n\t\u1E25. 1, 3\r\n"), std::string::npos) << index;
}

TEST(Conventions, VerseNumbersInNaturalOrder) {
  TempDir dir;
  WriteFile(dir / "metin.txt",
            "4 bu\r\n36 bu\r\n8 bu\r\n1 bu\r\n16 bu\r\n15b bu\r\n15 bu\r\n15a bu\r\n12/10 bu\r\n12/3 bu\r\n"
            "007 bu\r\n7 bu\r\n");
  ASSERT_EQ(RunIn(dir.path(), kCurrent, {"-q", "metin"}).status, 0);
  EXPECT_NE(ReadFile(dir / "metinDizin.txt").find("\tb. 7, 1, 12/10, 12/3, 15, 15a, 15b, 16, 36, 4, 7, 8\r\n"),
            std::string::npos)
      << "without the option, byte by byte (shown without leading zeros)";
  ASSERT_EQ(RunIn(dir.path(), kCurrent, {"-q", "--refs=natural", "metin"}).status, 0);
  const std::string index = ReadFile(dir / "metinDizin.txt");
  EXPECT_NE(index.find("\tb. 1, 4, 7, 7, 8, 12/3, 12/10, 15, 15a, 15b, 16, 36\r\n"), std::string::npos) << index;
}

TEST(Conventions, TheFrequencyListByCount) {
  TempDir dir;
  WriteFile(dir / "metin.txt", "bir iki iki \xFC\xE7 \xFC\xE7 \xFC\xE7 d\xF6rt\r\nd\xF6rt be\xFE be\xFE be\xFE\r\n");
  const testing_process::Result r = RunIn(dir.path(), kEarlier, {"--by-count", "metin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "metinDizin.txt"),
            "be\xFE\t3\r\n\xFC\xE7\t3\r\nd\xF6rt\t2\r\niki\t2\r\nbir\t1\r\n\r\nToplam kelime:\t11\r\n"
            "Madde ba\xFE\xFD:\t5\r\n");

  // A UTF-8 text keeps its letters: the words are read back from their
  // records as kept.
  WriteFile(dir / "kept.txt", "\xE1\xB8\xA5\xC4\x81l ev \xE1\xB8\xA5\xC4\x81l \xE1\xB9\xA3u\r\nev \xE1\xB8\xA5\xC4\x81l \xC4\x81lem\r\n");
  ASSERT_EQ(RunIn(dir.path(), kEarlier, {"-q", "--by-count", "kept"}).status, 0);
  const std::string list = ReadFile(dir / "keptDizin.txt");
  EXPECT_EQ(list.substr(0, list.find("Toplam")),
            "\xE1\xB8\xA5\xC4\x81l\t3\r\nev\t2\r\n\xC4\x81lem\t1\r\n\xE1\xB9\xA3u\t1\r\n\r\n");
}

TEST(Conventions, BesideLeavesNothingInTheCurrentFolder) {
  TempDir dir;
  ::mkdir((dir / "metinler").c_str(), 0755);
  WriteFile(dir / "metinler/metin.txt", kVerse);
  const testing_process::Result r = RunIn(dir.path(), kCurrent, {"-q", "--beside", "--html", "metinler/metin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"metinler"});
  for (const char* f : {"metinMBS.txt", "metinEK.txt", "metinDizin.txt", "metinSorun.txt", "metinDizin.html"})
    EXPECT_TRUE(Exists(dir / "metinler/" + f)) << f;
}

// The words the HTML text view marks are the records read, in their order:
// as many marks as words, where '+' alone is no word and no line has a
// reference.
TEST(Conventions, TheHtmlTextViewReadsAsTheOptionsSay) {
  TempDir dir;
  WriteFile(dir / "metin.txt", "ev + ler +. ev+ler\r\n\r\n12 bu .+ bu\r\n");
  const testing_process::Result r =
      RunIn(dir.path(), kCurrent, {"--html", "--line-numbers", "--suffix-marks=.+", "metin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Toplam kelime:\t7\n"), std::string::npos) << r.out;
  const std::string html = ReadFile(dir / "metinDizin.html");
  size_t marks = 0;
  for (size_t at = html.find("<i id=w"); at != std::string::npos; at = html.find("<i id=w", at + 1)) ++marks;
  EXPECT_EQ(marks, 7u);
  EXPECT_NE(html.find("<p id=l3><i id=w4>12</i> <i id=w5>bu</i>"), std::string::npos) << "no token is a reference";
}

// The same with the letters kept: the view reads the text through the
// letter keeper, and '+' cuts as it does in the reading (".+" is a word,
// an invalid one; "+" and "+." are none, nor is "+" between dropped
// quotation marks).
TEST(Conventions, TheHtmlTextViewWithTheLettersKept) {
  TempDir dir;
  WriteFile(dir / "metin.txt",
            "\u1E25\u0101l + ler +. \u02BF\u0101\u015F\u0131\u1E33+a \u201C+\u201D\r\n4 bu .+ \u1E33ul\r\n");
  const testing_process::Result r =
      RunIn(dir.path(), kCurrent, {"--html", "--letters=keep", "--refs=natural", "--suffix-marks=.+", "metin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Toplam kelime:\t5\n"), std::string::npos) << r.out;
  const std::string html = ReadFile(dir / "metinDizin.html");
  size_t marks = 0;
  for (size_t at = html.find("<i id=w"); at != std::string::npos; at = html.find("<i id=w", at + 1)) ++marks;
  EXPECT_EQ(marks, 5u);
  EXPECT_NE(html.find("<p id=l1><b>\u1E25\u0101l</b> + <i id=w1>ler</i> +. "
                      "<i id=w2>\u02BF\u0101\u015F\u0131\u1E33+a</i>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p id=l2><b>4</b> <i id=w3>bu</i> <i id=w4>.+</i> <i id=w5>\u1E33ul</i>"),
            std::string::npos)
      << html;
}

// The README's loop, run twice over a folder: the second round refuses
// the first round's outputs and changes nothing.
TEST(Conventions, ABatchLoopRunTwice) {
  TempDir dir;
  ::mkdir((dir / "siir").c_str(), 0755);
  WriteFile(dir / "siir/a.txt", kVerse);
  WriteFile(dir / "siir/DILEK.txt", kVerse);  // ends in EK, but no DIL.txt: a text
  const std::string loop = "for t in siir/*.txt; do \"" + kCurrent +
                           "\" -c -q --refs=natural --beside --suggest \"$t\" || echo \"$t: status $?\"; done";
  const testing_process::Result first = RunIn(dir.path(), "/bin/sh", {"-c", loop});
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  const std::vector<std::string> after_first = Entries(dir / "siir");
  EXPECT_EQ(after_first.size(), 2u + 2 * 6) << "each text, its index, problems, MBS, EK, suggestions, marked copy";
  const std::string index = ReadFile(dir / "siir/aDizin.txt");

  const testing_process::Result second = RunIn(dir.path(), "/bin/sh", {"-c", loop});
  EXPECT_EQ(Entries(dir / "siir"), after_first);
  EXPECT_EQ(ReadFile(dir / "siir/aDizin.txt"), index);
  EXPECT_NE(second.out.find("siir/aDizin.txt: status 2"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("siir/aEK.txt: status 2"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("siir/DILEK.txt"), std::string::npos) << second.out;
  EXPECT_NE(second.err.find("kelimora: siir/aMBS.txt: an output of kelimora for siir/a.txt, not a text"),
            std::string::npos)
      << second.err;
}

TEST(Conventions, UsageErrors) {
  struct Case {
    bool earlier;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {false, {"--refs=natural", "--refs=natural"}, "kelimora: --refs: given twice"},
      {false, {"--refs=natural", "--refs=text"}, "--refs: given twice"},
      {false, {"--beside", "--beside"}, "--beside: given twice"},
      {false, {"--refs=numeric"}, "--refs=numeric: not a reference order"},
      {false, {"--refs"}, "--refs: a value is missing"},
      {false, {"--line-numbers=1"}, "--line-numbers: takes no value"},
      {false, {"--suffix-marks=+"}, "--suffix-marks=+: marks are"},
      {false, {"--suffix-marks=.-"}, "--suffix-marks=.-: marks are"},
      {false, {"--suffix-marks="}, "--suffix-marks=: marks are"},
      {false, {"--newline=cr"}, "--newline=cr: not a line end"},
      {false, {"--letters=keep", "--letters=fold"}, "--letters: given twice"},
      {false, {"--by-count"}, "--by-count: unknown option"},
      {false, {"--suggest", "--line-numbers"}, "--suggest: not with --line-numbers"},
      {false, {"--suffix-marks=.+", "--suggest"}, "--suggest: not with --suffix-marks"},
      {true, {"--line-numbers"}, "--line-numbers: unknown option"},
      {true, {"--by-count", "--by-count"}, "kelimora-2.1a: --by-count: given twice"},
      {true, {"--newline=lf", "--newline=crlf"}, "--newline: given twice"},
  };
  TempDir dir;
  WriteFile(dir / "metin.txt", kVerse);
  const std::vector<std::string> before = Entries(dir.path());
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("metin");
    SCOPED_TRACE(args[0]);
    const testing_process::Result r = RunIn(dir.path(), c.earlier ? kEarlier : kCurrent, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(Entries(dir.path()), before);
  }
  // Names of outputs: refused whether or not the output is there yet.
  for (const char* name : {"metinDizin", "metinSorun.txt", "metinMBS", "EK", "MBS.txt"}) {
    SCOPED_TRACE(name);
    const testing_process::Result r = RunIn(dir.path(), kCurrent, {"-q", name});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(", not a text: not indexed"), std::string::npos) << r.err;
    EXPECT_EQ(Entries(dir.path()), before);
  }
}

}  // namespace
}  // namespace kelimora
