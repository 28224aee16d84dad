// The command line of both programs, run as real processes in temporary
// folders: usage errors, --help and --version, the name with and without
// ".txt", every exit status, the same files as an interactive run, and a
// run killed while it writes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/scripted_console.h"
#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "stages/run_state.h"
#include "tests/testing/files.h"
#include "tests/testing/fixture.h"
#include "tests/testing/process.h"

namespace kelimora {
namespace {

using testing_files::Entries;
using testing_files::Exists;
using testing_files::ReadFile;
using testing_files::TempDir;
using testing_files::TemporaryFiles;
using testing_files::WriteFile;

const std::string kCurrent = KELIMORA_BIN;
const std::string kEarlier = KELIMORA_21A_BIN;
const std::string kText = "003 gel- gel-di\r\n012 Ev gel-di\r\n015 ev.ler ev a.b-c \xFE" "ehir\r\n";

struct ArgCase {
  const char* name;
  bool earlier;
  std::vector<std::string> args;
  int status;
  std::string out;     // what standard output holds (a part of it)
  std::string err;     // what standard error holds (a part of it)
  std::vector<std::string> written;  // outputs that must exist afterwards
};

std::string Program(bool earlier) { return earlier ? kEarlier : kCurrent; }

using testing_process::In;

TEST(BatchRun, ArgumentsAndExitStatuses) {
  const ArgCase cases[] = {
      {"help", false, {"--help"}, 0, "Usage: kelimora [-c | --counts] [--encoding=auto|cp1254|utf-8]", "", {}},
      {"help lists the exit statuses", true, {"--help"}, 0, "  5  the text was cut at 5,000,000 words", "", {}},
      {"version", false, {"--version"}, 0, "Kelimora 2.4.1\n", "", {}},
      {"version of the earlier edition", true, {"--version"}, 0, "Kelimora 2.1a\n", "", {}},
      {"unknown short option", false, {"-x", "metin"}, 2, "", "kelimora: -x: unknown option (see kelimora --help)\n", {}},
      {"unknown long option", false, {"--bogus", "metin"}, 2, "", "kelimora: --bogus: unknown option", {}},
      {"no name", false, {"-c"}, 2, "", "kelimora: no NAME given", {}},
      {"two names", false, {"metin", "diger"}, 2, "", "kelimora: diger: one NAME only", {}},
      {"counts to the earlier edition", true, {"-c", "metin"}, 2, "", "kelimora-2.1a: -c: unknown option", {}},
      {"a bad encoding", false, {"--encoding=latin1", "metin"}, 2, "", "--encoding=latin1: not an encoding", {}},
      {"an encoding without value", false, {"metin", "--encoding"}, 2, "", "--encoding: a value is missing", {}},
      {"with counts", false, {"-c", "metin"}, 0, "Toplam kelime:\t8\nGe\xC3\xA7" "erli kelime:\t7\n", "",
       {"metinDizin.txt", "metinSorun.txt", "MBS.txt", "EK.txt"}},
      {"the name with .txt", false, {"metin.txt"}, 0, "Madde ba\xC5\x9f\xC4\xB1:\t3\n", "", {"metinDizin.txt"}},
      {"a folder part", false, {"alt/metin"}, 0, "Toplam kelime:\t8\n", "", {"alt/metinDizin.txt", "MBS.txt"}},
      {"a name after --", false, {"--", "-x"}, 0, "Toplam kelime:\t2\n", "", {"-xDizin.txt"}},
      {"quiet, the invalid word still told", false, {"-q", "metin"}, 0, "",
       "kelimora: metin.txt: 1 invalid word, listed in metinSorun.txt\n", {"metinDizin.txt"}},
      {"the earlier edition", true, {"-q", "metin"}, 0, "", "", {"metinDizin.txt"}},
      {"a folder in the way", false, {"blok"}, 1, "Toplam kelime:\t8\n", "kelimora: blokDizin.txt: not written, the earlier file kept: Is a directory", {"MBS.txt"}},
      {"no such file", false, {"yok"}, 3, "", "kelimora: yok.txt: No such file or directory\n", {}},
      {"the name .txt alone", false, {"-q", ".txt"}, 3, "", "kelimora: .txt.txt: No such file or directory\n", {}},
      {"a folder and .txt alone", false, {"-q", "alt/.txt"}, 3, "", "kelimora: alt/.txt.txt: No such file or directory\n", {}},
      {"a folder for a text", false, {"klasor"}, 3, "", "kelimora: klasor.txt: Is a directory\n", {}},
      {"no word", true, {"bos"}, 4, "", "kelimora-2.1a: bos.txt: no word to file; nothing written\n", {}},
  };
  for (const ArgCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "metin.txt", kText);
    ::mkdir((dir / "alt").c_str(), 0755);
    WriteFile(dir / "alt/metin.txt", kText);
    WriteFile(dir / "-x.txt", "1 bir iki\n");
    WriteFile(dir / ".txt", kText);  // not the texts of the names ".txt" and "alt/.txt"
    WriteFile(dir / "alt/.txt", kText);
    WriteFile(dir / "blok.txt", kText);
    ::mkdir((dir / "blokDizin.txt").c_str(), 0755);
    ::mkdir((dir / "klasor.txt").c_str(), 0755);
    WriteFile(dir / "bos.txt", "\r\n\t\r\n");
    const std::vector<std::string> before = Entries(dir.path());

    testing_process::Result r = testing_process::Run(Program(c.earlier), c.args, In(dir.path()));
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    }
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    for (const std::string& f : c.written) EXPECT_TRUE(Exists(dir / f)) << f;
    if (c.written.empty()) {
      EXPECT_EQ(Entries(dir.path()), before) << "nothing is written";
    }
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

// How a text is read (--encoding) and what a run folding its letters says
// of the characters of a UTF-8 text that Windows-1254 lacks: on standard
// error even under -q, stray bytes among those dropped, and each in
// <name>Karakter.txt, the stray bytes last.
TEST(BatchRun, ReadsTheTextAsToldAndNamesTheCharactersItDropped) {
  // "şiş", a stray FF FE FD in it: as UTF-8, one word and three stray
  // bytes, too many for the text to be taken for UTF-8 unless told (as
  // Windows-1254 it reads "işı").
  const std::string stray_text = "1 \xC5\x9Fi\xFF\xFE\xFD\xC5\x9F\r\n";
  // ā folded, 😀 dropped, a stray FF.
  const std::string mixed_text = "001 s\xC4\x81" "at kal\xF0\x9F\x98\x80" "em \xFF" "ev\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> args;
    std::string out, err;
    std::string index_part;               // a part of mDizin.txt
    std::optional<std::string> characters;  // mKarakter.txt, if there is one
  };
  const Case cases[] = {
      {"UTF-8 when told", stray_text, {"--encoding=utf-8", "--letters=fold", "m"}, "Toplam kelime:\t1\n",
       "kelimora: m.txt: 0 characters folded to their base letter, 3 dropped; see mKarakter.txt\n",
       "\r\n\xC5\x9Fi\xC5\x9F\r\n\t\xC5\x9F. 1\r\n",
       "\xEF\xBF\xBD\t0xFD\tatildi\t1\r\n\xEF\xBF\xBD\t0xFE\tatildi\t1\r\n\xEF\xBF\xBD\t0xFF\tatildi\t1\r\n"},
      {"the same bytes in Windows-1254 when not told", stray_text, {"m"}, "Toplam kelime:\t1\n", "",
       "\r\ni\xFE\xFD\r\n\ti. 1\r\n", std::nullopt},
      {"Windows-1254 when told, though the bytes are well-formed UTF-8", "1 \xC5\x9Fi\xC5\x9F\r\n",
       {"--encoding=cp1254", "m"}, "Toplam kelime:\t1\n", "", "\r\ni\r\n\ti. 1\r\n", std::nullopt},
      {"the character line under -q, stray bytes among the dropped", mixed_text,
       {"--encoding=utf-8", "--letters=fold", "-q", "m"}, "",
       "kelimora: m.txt: 1 characters folded to their base letter, 2 dropped; see mKarakter.txt\n",
       "\r\nkalem\r\n",
       "\xC4\x81\tU+0101\ta\t1\r\n\xF0\x9F\x98\x80\tU+1F600\tatildi\t1\r\n\xEF\xBF\xBD\t0xFF\tatildi\t1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "m.txt", c.text);
    testing_process::Result r = testing_process::Run(kCurrent, c.args, In(dir.path()));
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.err, c.err);
    const std::string index = ReadFile(dir / "mDizin.txt");
    EXPECT_NE(index.find(c.index_part), std::string::npos) << index;
    EXPECT_EQ(Exists(dir / "mKarakter.txt"), c.characters.has_value());
    if (c.characters) {
      EXPECT_EQ(ReadFile(dir / "mKarakter.txt"), *c.characters);
    }
  }
}

// The files of an interactive run (through the scripted console) and of a
// batch run of the same text with the same answer are the same bytes.
TEST(BatchRun, WritesTheFilesOfAnInteractiveRun) {
  const std::string text =
      ReadFile(std::string(KELIMORA_SOURCE_DIR) + "/examples/ornek.txt") + "900 -de .ev a.b-c gel-di\r\n";
  struct Case {
    const char* name;
    const Edition* edition;
    std::string keys;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"with counts", &kCurrentEdition, "metin\reX", {"-c", "metin"}},
      {"without counts", &kCurrentEdition, "metin\rhX", {"metin"}},
      {"earlier edition", &kEarlierEdition, "metin\rX", {"metin.txt"}},
  };
  const char* outputs[] = {"metinDizin.txt", "metinSorun.txt", "MBS.txt", "EK.txt"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempFolder interactive;
    interactive.Write("metin.txt", text);
    fixture::StageRun run;
    run.con.Type(c.keys);
    ASSERT_EQ(RunProgram(run.con, run.state, *c.edition), 0);

    TempDir batch;
    WriteFile(batch / "metin.txt", text);
    testing_process::Result r = testing_process::Run(c.edition == &kEarlierEdition ? kEarlier : kCurrent, c.args, In(batch.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* f : outputs) {
      ASSERT_EQ(Exists(batch / f), interactive.Exists(f)) << f;
      EXPECT_EQ(ReadFile(batch / f), interactive.Read(f)) << f;
    }
  }
}

// Lines of a reference and ten words, `lines` of them: a text of ten
// times as many records for the current edition.
std::string Lines(long long lines) {
  std::string text;
  text.reserve(size_t(lines) * 80);
  unsigned x = 12345;
  for (long long i = 1; i <= lines; ++i) {
    text += std::to_string(i);
    for (int w = 0; w < 10; ++w) {
      x = x * 1103515245u + 12345u;
      text += ' ';
      text += char('a' + (x >> 16) % 26);
      text += "ev";
      text += char('a' + (x >> 20) % 26);
      text += (x >> 24) % 3 == 0 ? ".ler" : "";
    }
    text += "\r\n";
  }
  return text;
}

// The HTML of a text whose name has a folder part, at the size where the
// pages split: 200,000 words stay on one page, 200,001 come in pages in
// the text's folder, and each link of the first page opens one of them.
TEST(BatchRun, TheHtmlOfATextUnderAFolderSplitsAbove200000Words) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "200,001 words" : "200,000 words");
    TempDir dir;
    ::mkdir((dir / "alt").c_str(), 0755);
    WriteFile(dir / "alt/m.txt", Lines(20'000) + (split ? "20001 ev\r\n" : ""));
    testing_process::Result r = testing_process::Run(kCurrent, {"--html", "-q", "alt/m"}, In(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = ReadFile(dir / "alt/mDizin.html");
    EXPECT_EQ(Exists(dir / "alt/mDizin"), split);
    EXPECT_EQ(first.find("<dt") == std::string::npos, split) << "the index on the first page, or on its pages";
    if (!split) continue;
    const std::regex page_link(R"re(href="([^"#]+)[#"])re");
    std::set<std::string> linked;
    for (auto it = std::sregex_iterator(first.begin(), first.end(), page_link); it != std::sregex_iterator(); ++it)
      linked.insert((*it)[1]);
    EXPECT_TRUE(linked.count("mDizin/d1.html") && linked.count("mDizin/m1.html")) << first.substr(0, 3000);
    for (const std::string& page : linked) {
      EXPECT_TRUE(Exists(dir / ("alt/" + page))) << page;
      EXPECT_NE(ReadFile(dir / ("alt/" + page)).find("<a href=\"../mDizin.html\">"), std::string::npos) << page;
    }
  }
}

// Killed while it writes: no temporary file stays, the earlier outputs
// are as they were, and the process dies of the signal, so that a loop
// around it sees that.
TEST(BatchRun, ASigtermWhileWritingLeavesTheEarlierOutputs) {
  TempDir dir;
  WriteFile(dir / "metin.txt", Lines(200'000));
  const char* outputs[] = {"metinDizin.txt", "metinSorun.txt", "MBS.txt", "EK.txt"};
  for (const char* f : outputs) WriteFile(dir / f, "earlier\r\n");
  bool caught = false;
  // The outputs' temporary files are watched for as they are made
  // (inotify), and the run is stopped at the first, however short the
  // writing, and signalled while it stands still.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  testing_process::Options options = In(dir.path());
  options.while_running = [&](pid_t pid) {
    alignas(inotify_event) char events[4096];
    pollfd made{watch, POLLIN, 0};
    while (!caught && ::poll(&made, 1, 30000) > 0) {
      const ssize_t n = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        if (e->len > 0 && std::string(e->name).rfind(".kelimora-", 0) == 0) {
          ::kill(pid, SIGSTOP);
          caught = !TemporaryFiles(dir.path()).empty();
          ::kill(pid, SIGTERM);
          ::kill(pid, SIGCONT);
          break;
        }
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  };
  testing_process::Result r = testing_process::Run(kCurrent, {"-c", "metin"}, options);
  ::close(watch);
  ASSERT_TRUE(caught) << "the run was not caught writing";
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
  for (const char* f : outputs) EXPECT_EQ(ReadFile(dir / f), "earlier\r\n") << f;
}

// A text longer than the list: every output covers the words read, the
// run ends with 5, and standard error names the last line read. (Heavy:
// a text of 5,000,010 words; the sanitizer build leaves it out.)
TEST(BatchRunHeavy, ATextCutAtTheCapacityEndsWith5) {
  TempDir dir;
  WriteFile(dir / "metin.txt", Lines(500'001));
  testing_process::Result r = testing_process::Run(kCurrent, {"metin"}, In(dir.path()));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 5);
  EXPECT_NE(r.out.find("Toplam kelime:\t5000000\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "kelimora: metin.txt: cut at 5000000 words; the text after line 500000 was not read\n");
  EXPECT_TRUE(Exists(dir / "metinDizin.txt"));

  // An output not written as well: the lower status, 1, wins; both are said.
  ASSERT_EQ(::unlink((dir / "MBS.txt").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "MBS.txt").c_str(), 0755), 0);
  r = testing_process::Run(kCurrent, {"-q", "metin"}, In(dir.path()));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kelimora: metin.txt: cut at 5000000 words"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kelimora: MBS.txt: not written"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelimora

namespace kelimora {
namespace {

// The HTML of a text of 5,000,010 words: the first page and a folder of
// pages, none much over 5 MB; every page reached from the first one; every
// reference's link lands on a word of the text page it names. (Heavy.)
TEST(BatchRunHeavy, TheHtmlOfAFullListComesInPagesOfAtMostAbout5MB) {
  TempDir dir;
  WriteFile(dir / "metin.txt", Lines(500'001));
  testing_process::Result r = testing_process::Run(kCurrent, {"--html", "-q", "metin"}, In(dir.path()));
  ASSERT_EQ(r.status, 5) << r.err;
  const std::string folder = dir / "metinDizin";
  // The words on each text page: their ordinals, first and last.
  std::map<std::string, std::pair<long long, long long>> words_on;
  std::set<std::string> reached;
  const std::string first = ReadFile(dir / "metinDizin.html");
  EXPECT_LT(first.size(), 5u << 20);
  const std::regex page_link(R"re(href="metinDizin/([dm][0-9]+\.html)")re");
  for (auto it = std::sregex_iterator(first.begin(), first.end(), page_link); it != std::sregex_iterator(); ++it)
    reached.insert((*it)[1]);
  const std::vector<std::string> pages = Entries(folder);
  ASSERT_GT(pages.size(), 20u);
  for (const std::string& name : pages) {
    const std::string page = ReadFile(folder + "/" + name);
    EXPECT_LE(page.size(), 5u << 20) << name;
    EXPECT_TRUE(reached.count(name)) << name << " is not linked from the first page";
    if (name[0] != 'm') continue;
    long long lo = -1, hi = -1;
    for (size_t at = page.find("<i id=w"); at != std::string::npos; at = page.find("<i id=w", at + 1)) {
      const long long ordinal = std::stoll(page.substr(at + 7, page.find('>', at + 7) - at - 7), nullptr, 36);
      if (lo < 0) lo = ordinal;
      EXPECT_EQ(ordinal, hi < 0 ? lo : hi + 1) << name << ": the words follow each other";
      hi = ordinal;
    }
    words_on[name] = {lo, hi};
  }
  long long links = 0;
  for (const std::string& name : pages) {
    if (name[0] != 'd') continue;
    const std::string page = ReadFile(folder + "/" + name);
    for (size_t at = page.find("<a href=m"); at != std::string::npos; at = page.find("<a href=m", at + 1)) {
      const size_t hash = page.find('#', at);
      const std::string target = page.substr(at + 8, hash - at - 8);
      const long long ordinal = std::stoll(page.substr(hash + 2, page.find('>', hash) - hash - 2), nullptr, 36);
      ASSERT_TRUE(words_on.count(target)) << target;
      ASSERT_GE(ordinal, words_on[target].first) << target;
      ASSERT_LE(ordinal, words_on[target].second) << target;
      ++links;
    }
  }
  EXPECT_EQ(links, 5'000'000);
}

}  // namespace
}  // namespace kelimora
