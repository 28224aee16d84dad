// The batch run under pressure, as real processes: a thread that cannot be
// started, memory that runs out, a stray file in the pages' folder, a
// folder that will not sync. Each case ends with its documented status and
// message, no temporary file stays, and what was not completed keeps its
// earlier version. Faults are injected with strace and prlimit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/testing/files.h"
#include "tests/testing/process.h"

namespace kelimora {
namespace {

using testing_files::Exists;
using testing_files::ReadFile;
using testing_files::TempDir;
using testing_files::TemporaryFiles;
using testing_files::WriteFile;

const std::string kCurrent = KELIMORA_BIN;
const std::string kEarlier = KELIMORA_21A_BIN;
const std::string kEarlierOutput = "an earlier run's output\r\n";

// Every output that a run of `t` may write, with its bytes, or "" when
// there is none.
std::map<std::string, std::string> Outputs(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const char* name : {"tDizin.txt", "tSorun.txt", "MBS.txt", "EK.txt", "tDizin.html"})
    files[name] = Exists(folder + "/" + name) ? ReadFile(folder + "/" + name) : "";
  return files;
}

std::string Text() {
  std::string text;
  for (int i = 1; i <= 2000; ++i) text += std::to_string(100000 + i) + " ev.ler gel-di kitap a.b-c\r\n";
  return text;
}

using testing_process::In;

bool Have(const char* tool) { return ::access(tool, X_OK) == 0; }

struct FaultCase {
  const char* name;
  const char* tool;                 // strace or prlimit, in /usr/bin
  std::vector<std::string> inject;  // the tool's arguments before the program
  bool earlier;
  std::vector<std::string> args;
  int status;
  std::string err;  // a part of standard error ("" for none at all)
  // The outputs are those of a run without the fault (else: the earlier
  // ones are kept, whatever was not complete).
  bool complete;
};

TEST(BatchRunFaults, EndAsDocumentedWithNothingHalfDone) {
  const std::vector<std::string> no_thread = {"-f", "-o", "/dev/null", "-e", "inject=clone3:error=EAGAIN",
                                              "-e", "inject=clone:error=EAGAIN"};
  const FaultCase cases[] = {
      {"NoThreadForTheHtml", "/usr/bin/strace", no_thread, false, {"-c", "-q", "--html", "t"}, 0,
       "kelimora: t.txt: 2000 invalid words, listed in tSorun.txt\n", true},
      {"NoThreadForTheEarlierHtml", "/usr/bin/strace", no_thread, true, {"-q", "--html", "t"}, 0, "", true},
      {"NoMemoryForTheList", "/usr/bin/prlimit", {"--as=" + std::to_string(600 << 20)}, false, {"-c", "-q", "t"},
       1, "kelimora: t: stopped: not enough memory; files not completed keep their earlier versions\n", false},
      {"AFolderThatWillNotSync", "/usr/bin/strace",
       {"-f", "-o", "/dev/null", "-e", "inject=fsync:error=EIO:when=2"}, false, {"-c", "-q", "t"}, 1,
       "kelimora: tDizin.txt: written, but its folder could not be synced: Input/output error\n", true},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Have(c.tool)) GTEST_SKIP() << c.tool << " is not installed";
    TempDir dir, want;
    for (const TempDir* d : {&dir, &want}) {
      WriteFile(*d / "t.txt", Text());
      for (const char* name : {"tDizin.txt", "MBS.txt", "EK.txt"}) WriteFile(*d / name, kEarlierOutput);
    }
    std::vector<std::string> args = c.inject;
    args.push_back(c.earlier ? kEarlier : kCurrent);
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The same run without the fault, beside it.
    testing_process::Run(c.earlier ? kEarlier : kCurrent, c.args, In(want.path()));

    const testing_process::Result r = testing_process::Run(c.tool, args, In(dir.path()));
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    if (c.complete) {
      EXPECT_EQ(Outputs(dir.path()), Outputs(want.path()));
    } else {
      for (const char* name : {"tDizin.txt", "MBS.txt", "EK.txt"}) EXPECT_EQ(ReadFile(dir / name), kEarlierOutput) << name;
    }
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

// A file in the pages' folder that only looks like a page of this program
// (a number no run writes) is left alone, and the run completes.
TEST(BatchRunFaults, AStrayPageLikeNameIsLeftAlone) {
  TempDir dir;
  WriteFile(dir / "t.txt", Text());
  ::mkdir((dir / "tDizin").c_str(), 0777);
  WriteFile(dir / "tDizin/d99999999999999999999.html", "not ours");
  const testing_process::Result r = testing_process::Run(kCurrent, {"-c", "-q", "--html", "t"}, In(dir.path()));
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "tDizin/d99999999999999999999.html"), "not ours");
  EXPECT_TRUE(Exists(dir / "tDizin.html"));
}

}  // namespace
}  // namespace kelimora
