// Whole runs of both editions, through the scripted console, on inputs and
// folders that a careless or unlucky user hands over: odd files, odd
// names, an input that changes while it is read, outputs that cannot be
// written and a full disk. Each run must end in its documented screen,
// leave earlier output files intact wherever it could not replace them,
// and leave no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "tests/testing/fixture.h"
#include "tests/testing/invariants.h"

namespace kelimora {
namespace {

using fixture::Fg;
using fixture::ScreenText;
using fixture::StageRun;
using fixture::TempFolder;

enum class End { kComplete, kNoRecord, kNotFound, kOther };

const char* Name(End e) {
  switch (e) {
    case End::kComplete: return "complete run";
    case End::kNoRecord: return "no-record screen";
    case End::kNotFound: return "not-found screen";
    default: return "another screen";
  }
}

// Which documented end screen the run left, with its closing prompt.
End EndScreen(const Screen& s, const Edition& edition) {
  if (ScreenText(s, 25, 21, int(edition.closing_prompt.size())) != edition.closing_prompt) return End::kOther;
  if (ScreenText(s, 25, 17, 12) == "Islem bitti." && Fg(s, 25, 21) == 1) return End::kComplete;
  if (ScreenText(s, 25, 12, 24) == "Isleme devam edilemiyor." && Fg(s, 25, 21) == 4) return End::kNoRecord;
  if (ScreenText(s, 20, 8, 20) == "Isleme baslanamiyor." && Fg(s, 25, 21) == 4) return End::kNotFound;
  return End::kOther;
}

std::vector<std::string> TemporaryFiles(const std::string& folder = ".") {
  std::vector<std::string> found;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().filename().string().rfind(".kelimora-", 0) == 0) found.push_back(e.path().string());
  return found;
}

int RunWhole(StageRun& run, const std::string& keys, const Edition& edition) {
  run.con.Type(keys);
  return RunProgram(run.con, run.state, edition);
}

// The typed answer after the name: the current edition asks for counts.
std::string Keys(const std::string& name, const Edition& edition) {
  return name + "\r" + (edition.asks_count ? "e" : "") + "X";
}

const Edition* const kEditions[] = {&kCurrentEdition, &kEarlierEdition};

// The output files of a run named `base` (as on disk), earlier versions
// of which a test puts in place to see whether they survive.
std::vector<std::string> Outputs(const std::string& base, const Edition& edition) {
  if (!edition.asks_count) return {base + "Dizin.txt"};
  return {base + "Dizin.txt", base + "Sorun.txt", "MBS.txt", "EK.txt"};
}

const std::string kEarlier = "earlier output\r\n";

// The output of a complete run agrees with itself.
void ExpectConsistentOutput(const TempFolder& f, const std::string& base, const Edition& edition,
                            const std::string& what) {
  if (edition.asks_count) {
    EXPECT_EQ(invariants::CheckIndexFiles(f.Read(base + "Dizin.txt"), f.Read(base + "Sorun.txt"),
                                          f.Exists(base + "Sorun.txt"), f.Read("MBS.txt"), f.Read("EK.txt"),
                                          /*with_counts=*/true),
              "")
        << what;
  } else {
    EXPECT_EQ(invariants::CheckFrequencyList(f.Read(base + "Dizin.txt")), "") << what;
  }
}

using testing_files::WriteFile;

struct OddFile {
  const char* name;
  std::function<void()> make;  // makes x.txt in the working folder
  End current, earlier;        // how each edition's run ends
  long long records = -1;      // N of the current edition, when known
};

// Stops a test that hangs (a FIFO read that blocks, a device read without
// end) instead of letting it wait for ever.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
  ~Watchdog() { ::alarm(0); }
};

TEST(HostileInput, OddFilesEndInTheirDocumentedScreens) {
  const std::string no_line_end = [] {
    std::string s = "1";
    for (int i = 0; s.size() < 6'000'000; ++i) s += " k" + std::to_string(i % 1000);
    return s;
  }();
  const long long no_line_end_words = std::count(no_line_end.begin(), no_line_end.end(), ' ');
  std::string long_lines = std::string(300'000, 'a') + "\n" + "2 " + std::string(300'000, 'b') + "\n3";
  for (int i = 0; i < 40'000; ++i) long_lines += " k" + std::to_string(i % 50);
  long_lines += "\n9 son\n";
  std::string dropped;
  for (int b = 0; b < 256; ++b)
    if ((b < 9 || b == 11 || b == 12 || (b > 13 && b < 26) || (b > 26 && b < 32) || b == '!' || b == ',' ||
         b == '\'' || b == '"' || b == 160 || b == 147 || b == 148 || b == 150))
      dropped += char(b);
  std::string only_dropped;
  while (only_dropped.size() < 1'000'000) only_dropped += dropped;
  const bool root = ::geteuid() == 0;

  const OddFile cases[] = {
      {"an executable renamed .txt",
       [] { std::filesystem::copy_file("/bin/true", "x.txt"); }, End::kComplete, End::kComplete},
      {"6 MB without a line end", [&] { WriteFile("x.txt", no_line_end); }, End::kComplete,
       End::kComplete, no_line_end_words},
      {"lines of 300 KB", [&] { WriteFile("x.txt", long_lines); }, End::kComplete, End::kComplete,
       1 + 40'000 + 1},
      {"only byte 26", [] { WriteFile("x.txt", std::string(1000, '\x1A') + "1 a b\n"); },
       End::kNoRecord, End::kNoRecord},
      {"only dropped bytes", [&] { WriteFile("x.txt", only_dropped); }, End::kNoRecord,
       End::kNoRecord},
      {"only line ends", [] { WriteFile("x.txt", std::string(100'000, '\n') + "\r\r\n"); },
       End::kNoRecord, End::kNoRecord},
      {"a FIFO without a writer", [] { ASSERT_EQ(::mkfifo("x.txt", 0644), 0); }, End::kNoRecord,
       End::kNoRecord},
      {"/dev/null through a symbolic link", [] { std::filesystem::create_symlink("/dev/null", "x.txt"); },
       End::kNoRecord, End::kNoRecord},
      {"/dev/zero through a symbolic link", [] { std::filesystem::create_symlink("/dev/zero", "x.txt"); },
       End::kNoRecord, End::kNoRecord},
      {"a symbolic link to a text",
       [] {
         WriteFile("real.txt", "1 ev gel-di\n");
         std::filesystem::create_symlink("real.txt", "x.txt");
       },
       End::kComplete, End::kComplete, 2},
      {"a dangling symbolic link", [] { std::filesystem::create_symlink("gone.txt", "x.txt"); },
       End::kNotFound, End::kNotFound},
      {"a symbolic link to itself", [] { std::filesystem::create_symlink("x.txt", "x.txt"); },
       End::kNoRecord, End::kNoRecord},
      {"a folder named x.txt", [] { std::filesystem::create_directory("x.txt"); }, End::kNoRecord,
       End::kNoRecord},
      // Root reads every file, whatever its mode; the row then shows a
      // readable text like any other.
      {"a file without read permission",
       [] {
         WriteFile("x.txt", "1 a\n");
         ::chmod("x.txt", 0);
       },
       root ? End::kComplete : End::kNoRecord, root ? End::kComplete : End::kNoRecord},
  };

  for (const OddFile& c : cases) {
    for (const Edition* edition : kEditions) {
      const std::string what = std::string(c.name) + ", " + std::string(edition->title);
      SCOPED_TRACE(what);
      TempFolder folder;
      c.make();
      for (const std::string& out : Outputs("x", *edition)) folder.Write(out, kEarlier);
      StageRun run;
      int status;
      {
        Watchdog watchdog(120);
        status = RunWhole(run, Keys("x", *edition), *edition);
      }
      const End want = edition->asks_count ? c.current : c.earlier;
      const End got = EndScreen(run.con.screen(), *edition);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(got, want) << Name(got) << " instead of " << Name(want);
      EXPECT_TRUE(run.state.failed.names().empty());
      EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
      if (want == End::kComplete) {
        ExpectConsistentOutput(folder, "x", *edition, what);
        if (c.records >= 0 && edition->asks_count) {
          EXPECT_EQ(run.state.N, c.records);
        }
      } else {
        EXPECT_EQ(run.state.HATA, want == End::kNotFound ? 2 : 1);
        for (const std::string& out : Outputs("x", *edition)) EXPECT_EQ(folder.Read(out), kEarlier) << out;
      }
    }
  }
}

struct OddName {
  const char* what;
  std::string typed;      // Windows-1254, as typed
  std::string input;      // the file made for it, UTF-8 on disk
  std::string base;       // base of the output names on disk; "" when the run writes nothing
};

TEST(HostileInput, OddNames) {
  const std::string a251(251, 'a'), a254(254, 'a');
  const std::string s254(254, '\xFE');  // ş: two bytes each in UTF-8, too long for a file name
  const OddName cases[] = {
      {"blanks inside", "iki kelime", "iki kelime.txt", "iki kelime"},
      {"a blank at the end", "metin ", "metin .txt", "metin "},
      {"Turkish letters", "\xFEiir \xE7i\xE7" "ek", "\xC5\x9Fiir \xC3\xA7i\xC3\xA7" "ek.txt",
       "\xC5\x9Fiir \xC3\xA7i\xC3\xA7" "ek"},
      {"a folder part", "alt/metin", "alt/metin.txt", "alt/metin"},
      {"a folder part with Turkish letters", "kl\xE2s\xF6r/\xFEiir", "kl\xC3\xA2s\xC3\xB6r/\xC5\x9Fiir.txt",
       "kl\xC3\xA2s\xC3\xB6r/\xC5\x9Fiir"},
      // A short string holds 255 bytes: 251 + ".txt" fits exactly; the
      // output names lose the end of "Dizin.txt" and "Sorun.txt".
      {"251 bytes", a251, a251 + ".txt", a251},
      // Read text takes 254 bytes: the name loses "txt", and the outputs
      // keep one byte of "Dizin" and "Sorun".
      {"300 bytes typed, 254 taken", std::string(300, 'a'), a254 + ".", a254},
      // The name is 509 bytes on disk: more than a file name may have.
      {"254 Turkish letters", s254, "", ""},
  };
  for (const OddName& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    if (!c.input.empty()) {
      if (c.input.find('/') != std::string::npos)
        std::filesystem::create_directories(std::filesystem::path(c.input).parent_path());
      folder.Write(c.input, "1 ev gel-di a.b-c\n");
    }
    StageRun run;
    EXPECT_EQ(RunWhole(run, Keys(c.typed, kCurrentEdition), kCurrentEdition), 0);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_TRUE(run.state.failed.names().empty());
    if (c.base.empty()) {
      EXPECT_EQ(EndScreen(run.con.screen(), kCurrentEdition), End::kNoRecord);
      EXPECT_FALSE(folder.Exists("MBS.txt"));
      continue;
    }
    EXPECT_EQ(EndScreen(run.con.screen(), kCurrentEdition), End::kComplete);
    // Each output name is the first 255 bytes of the typed name (as read
    // text took it) and its ending, in UTF-8 on disk.
    const std::string taken = c.typed.substr(0, 254);
    auto output = [&](const std::string& ending) {
      return c.base + (taken + ending).substr(0, 255).substr(taken.size());
    };
    const std::string index = output("Dizin.txt"), problems = output("Sorun.txt");
    EXPECT_TRUE(folder.Exists(index)) << index;
    EXPECT_TRUE(folder.Exists(problems)) << problems;
    EXPECT_EQ(invariants::CheckIndexFiles(folder.Read(index), folder.Read(problems), true, folder.Read("MBS.txt"),
                                          folder.Read("EK.txt"), true),
              "");
  }
}

// A scripted console that changes the world once, at the first moment
// the given stage line shows while the program works (the console's Tick,
// which comes every so many screen operations).
class MeddlingConsole : public ScriptedConsole {
 public:
  void During(std::string stage_line, std::function<void()> act) {
    stage_line_ = std::move(stage_line);
    act_ = std::move(act);
  }
  bool acted() const { return acted_; }

 protected:
  void Tick() override {
    if (act_ && ScreenText(screen(), 25, 15, int(stage_line_.size())) == stage_line_) {
      auto act = std::move(act_);
      act_ = nullptr;
      acted_ = true;
      act();
    }
  }

 private:
  std::string stage_line_;
  std::function<void()> act_;
  bool acted_ = false;
};

struct MeddledRun {
  MeddlingConsole con;
  RunState state{fixture::SharedList()};
};

// Lines "<n> w<n mod 100> v<n mod 7>" and some dropped bytes: two records
// each, and enough bytes that the reader is still near the start of the
// file when the console first ticks.
std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i)
    s += std::to_string(i) + " w" + std::to_string(i % 100) + " v" + std::to_string(i % 7) + std::string(40, '!') + "\n";
  return s;
}

TEST(HostileInput, AnInputCutShortWhileItIsReadEndsThere) {
  TempFolder folder;
  const std::string kept = Lines(0, 100'000);
  WriteFile("metin.txt", kept + Lines(100'000, 200'000));
  MeddledRun run;
  run.con.During("1/3: Okunuyor...", [&] { ASSERT_EQ(::truncate("metin.txt", off_t(kept.size())), 0); });
  run.con.Type("metin\reX");
  EXPECT_EQ(RunProgram(run.con, run.state, kCurrentEdition), 0);
  EXPECT_TRUE(run.con.acted());
  EXPECT_EQ(EndScreen(run.con.screen(), kCurrentEdition), End::kComplete);
  EXPECT_EQ(run.state.N, 200'000) << "the records of the lines before the cut";
  ExpectConsistentOutput(folder, "metin", kCurrentEdition, "cut short");
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST(HostileInput, AnInputGrowingWhileItIsReadIsReadToItsNewEnd) {
  for (const Edition* edition : kEditions) {
    SCOPED_TRACE(edition->title);
    TempFolder folder;
    WriteFile("metin.txt", Lines(0, 50'000));
    MeddledRun run;
    run.con.During("1/3: Okunuyor...", [] {
      std::ofstream f("metin.txt", std::ios::binary | std::ios::app);
      f << Lines(50'000, 100'000);
    });
    std::vector<Screen::Glyph> glyphs;
    run.con.Trace(&glyphs);
    run.con.Type(Keys("metin", *edition));
    EXPECT_EQ(RunProgram(run.con, run.state, *edition), 0);
    run.con.Trace(nullptr);
    EXPECT_TRUE(run.con.acted());
    EXPECT_EQ(EndScreen(run.con.screen(), *edition), End::kComplete);
    EXPECT_EQ(run.state.N, edition->asks_count ? 200'000 : 300'000);
    // More bytes than the size looked up: the cells stay in the bar.
    for (const Screen::Glyph& g : glyphs) {
      if (g.y == 17 && g.ch == 223) {
        ASSERT_TRUE(g.x >= 16 && g.x <= 64) << "a cell at column " << g.x;
      }
    }
    ExpectConsistentOutput(folder, "metin", *edition, "growing");
  }
}

// The final screen of a run that could not write everything: "Islem
// bitti.", the red warning naming the files between it and the closing
// prompt, and exit status 1.
void ExpectWarning(const MeddledRun& run, int status, const std::string& names, const Edition& edition) {
  const Screen& s = run.con.screen();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ScreenText(s, 25, 17, 12), "Islem bitti.");
  // The warning runs on from column 25 of row 19 into row 20, and no
  // further: a longer one is cut and ends in "...".
  const size_t room = 56 + 79;
  std::string warning = "Yazilamayan dosya: " + names;
  if (warning.size() > room) warning = warning.substr(0, room - 3) + "...";
  EXPECT_EQ((ScreenText(s, 25, 19, 56) + ScreenText(s, 1, 20, 80)).substr(0, warning.size()), warning);
  EXPECT_EQ(Fg(s, 25, 19), 4);
  EXPECT_EQ(ScreenText(s, 25, 21, int(edition.closing_prompt.size())), edition.closing_prompt);
}

// More names than the warning's two rows hold: as many as fit, and how
// many more there are.
TEST(HostileOutput, TheWarningNamesAsManyAsFitAndCountsTheRest) {
  TempFolder folder;
  const std::string base(60, 'b');
  WriteFile(base + ".txt", "1 ev.ler gel-di a.b-c\n");
  const std::string outputs[] = {base + "Dizin.txt", base + "Sorun.txt", "MBS.txt", "EK.txt"};
  for (const std::string& blocked : outputs) std::filesystem::create_directory(blocked);
  MeddledRun run;
  run.con.Type(base + "\reX");
  EXPECT_EQ(RunProgram(run.con, run.state, kCurrentEdition), 1);
  EXPECT_EQ(run.state.failed.names(), std::vector<std::string>(std::begin(outputs), std::end(outputs)));
  const Screen& s = run.con.screen();
  const std::string warning = "Yazilamayan dosya: " + outputs[0] + " ve 3 dosya daha";
  EXPECT_EQ((ScreenText(s, 25, 19, 56) + ScreenText(s, 1, 20, 80)).substr(0, warning.size() + 1), warning + " ");
}

TEST(HostileOutput, AFolderInTheWayOfAnOutputKeepsItAndTheOthersAreWritten) {
  const std::string outputs[] = {"metinDizin.txt", "metinSorun.txt", "MBS.txt", "EK.txt"};
  for (const std::string& blocked : outputs) {
    SCOPED_TRACE(blocked);
    TempFolder folder;
    WriteFile("metin.txt", "1 ev.ler gel-di a.b-c\n");
    for (const std::string& out : outputs) WriteFile(out, kEarlier);
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);
    WriteFile(blocked + "/icerik", "kept");
    MeddledRun run;
    run.con.Type("metin\reX");
    const int status = RunProgram(run.con, run.state, kCurrentEdition);
    ExpectWarning(run, status, blocked, kCurrentEdition);
    EXPECT_EQ(run.state.failed.names(), std::vector<std::string>{blocked});
    EXPECT_EQ(folder.Read(blocked + "/icerik"), "kept");
    for (const std::string& out : outputs) {
      if (out != blocked) {
        EXPECT_NE(folder.Read(out), kEarlier) << out << " was not written";
      }
    }
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  }
  // The earlier edition writes one file.
  TempFolder folder;
  WriteFile("metin.txt", "bir iki\n");
  std::filesystem::create_directory("metinDizin.txt");
  MeddledRun run;
  run.con.Type("metin\rX");
  ExpectWarning(run, RunProgram(run.con, run.state, kEarlierEdition), "metinDizin.txt", kEarlierEdition);
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// A file system of its own, mounted over a folder of the test's folder and
// entered, for as long as the object lives. Needs the right to mount
// (root in a container that allows it); mounted() says whether it worked.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size) {
    std::filesystem::create_directory("disk");
    folder_ = std::filesystem::absolute("disk").string();
    outside_ = std::filesystem::current_path().string();
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) == 0;
    if (mounted_) std::filesystem::current_path(folder_);
  }
  ~SmallDisk() {
    if (!mounted_) return;
    std::filesystem::current_path(outside_);
    ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  std::string folder_, outside_;
  bool mounted_ = false;
};

TEST(HostileOutput, AFullDiskKeepsTheEarlierVersionOfWhatDidNotFit) {
  TempFolder folder;
  SmallDisk disk("256k");
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
  // About 100 KB, every word its own head entry: the index, more than
  // twice that, does not fit beside it.
  std::string text;
  for (int i = 0; i < 10'000; ++i) text += std::to_string(i) + " w" + std::to_string(i) + "\n";
  WriteFile("metin.txt", text + "1 a.b-c\n");
  const std::string outputs[] = {"metinDizin.txt", "metinSorun.txt", "MBS.txt", "EK.txt"};
  for (const std::string& out : outputs) WriteFile(out, kEarlier);
  MeddledRun run;
  run.con.Type("metin\reX");
  const int status = RunProgram(run.con, run.state, kCurrentEdition);
  ASSERT_FALSE(run.state.failed.names().empty());
  EXPECT_EQ(run.state.failed.names().front(), "metinDizin.txt");
  std::string names;
  for (const std::string& f : run.state.failed.names()) names += (names.empty() ? "" : ", ") + f;
  ExpectWarning(run, status, names, kCurrentEdition);
  const std::vector<std::string> failed_names = run.state.failed.names();
  for (const std::string& out : outputs) {
    bool failed = std::count(failed_names.begin(), failed_names.end(), out) > 0;
    if (failed) {
      EXPECT_EQ(folder.Read(out), kEarlier) << out;
    } else {
      EXPECT_NE(folder.Read(out), kEarlier) << out;
    }
  }
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST(HostileOutput, AReadOnlyDiskKeepsEveryEarlierFile) {
  TempFolder folder;
  SmallDisk disk("1m");
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
  // The longest name read text takes: the warning that names the four
  // files must still fit between "Islem bitti." and the closing prompt.
  const std::string long_name(254, 'a');
  WriteFile("metin.txt", "1 ev gel-di a.b-c\n");
  WriteFile(long_name + ".", "1 ev gel-di a.b-c\n");  // ".txt" cut to "."
  for (const std::string& out : {std::string("metinDizin.txt"), std::string("metinSorun.txt"),
                                 std::string("MBS.txt"), std::string("EK.txt"), long_name + "D", long_name + "S"})
    WriteFile(out, kEarlier);
  ASSERT_TRUE(disk.MakeReadOnly());
  for (const std::string& base : {std::string("metin"), long_name}) {
    SCOPED_TRACE(base.size());
    MeddledRun run;
    run.con.Type(base + "\reX");
    const int status = RunProgram(run.con, run.state, kCurrentEdition);
    const std::string index = base.size() == 254 ? base + "D" : base + "Dizin.txt";
    const std::string problems = base.size() == 254 ? base + "S" : base + "Sorun.txt";
    EXPECT_EQ(run.state.failed.names(), (std::vector<std::string>{index, problems, "MBS.txt", "EK.txt"}));
    ExpectWarning(run, status, index + ", " + problems + ", MBS.txt, EK.txt", kCurrentEdition);
    for (const std::string& out : {index, problems, std::string("MBS.txt"), std::string("EK.txt")})
      EXPECT_EQ(folder.Read(out), kEarlier) << out;
    // Nothing below the closing prompt: the warning did not scroll the screen.
    EXPECT_EQ(ScreenText(run.con.screen(), 25, 9, 14), "Kelimora 2.4.1");
    for (int y = 22; y <= 25; ++y) EXPECT_EQ(std::string(run.con.screen().Row(y)), std::string(80, ' ')) << y;
  }
}

}  // namespace
}  // namespace kelimora
