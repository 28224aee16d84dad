// Faults from outside while kelimora runs in a real terminal (tmux): a
// signal or Ctrl-C at each point of the dialogue and in each working
// stage of a run on a text of millions of words, the terminal closed
// while the index is written, and a standard input that ends early. Each
// ends with its exit status (130 for Ctrl-C, 143 for SIGTERM), the
// terminal given back, earlier output files as they were, no temporary
// file and no process left behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux.h"

namespace kelimora::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBannerMs = 10000;  // the banner's pause and some slack
const std::string kEarlier = "earlier output\r\n";

// A folder of the test's own, for the input and the index: it outlives a
// tmux run that is torn down while the program works.
class DataFolder : public testing_files::TempDir {
 public:
  DataFolder() : TempDir("kelimora-faults") {}
};

using testing_files::ReadFile;
using testing_files::TemporaryFiles;
using testing_files::WriteFile;

// 500,000 lines of a reference and nine words: 4,500,000 records, which
// the sorter and the writer take a good second each over. Every line
// carries 200 dropped bytes as well, so that reading lasts long enough to
// be caught on the screen.
void WriteBigInput(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string padding(200, '!');
  std::string line;
  uint32_t x = 12345;
  for (int i = 1; i <= 500'000; ++i) {
    line = std::to_string(i);
    for (int w = 0; w < 9; ++w) {
      x = x * 1103515245u + 12345u;
      line += " k";
      for (uint32_t v = (x >> 8) % 200'000; v > 0; v /= 26) line += char('a' + v % 26);
      if (w == 4) line += ".ler";
    }
    line += padding;
    line += '\n';
    out << line;
  }
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

// The process running `program` in `folder`, found through /proc.
std::optional<pid_t> ProgramPid(const std::string& program, const std::string& folder,
                                int timeout_ms = 5000) {
  const std::string exe = RealPath(program), cwd = RealPath(folder);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    if (DIR* d = ::opendir("/proc")) {
      while (dirent* e = ::readdir(d)) {
        pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::string p = "/proc/" + std::string(e->d_name);
        if (RealPath(p + "/exe") == exe && RealPath(p + "/cwd") == cwd) {
          ::closedir(d);
          return pid;
        }
      }
      ::closedir(d);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return std::nullopt;
}

// The process has ended and been reaped (or is a zombie on its way).
bool Gone(pid_t pid, int timeout_ms = 5000) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return true;
    size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return false;
}

// Whether the process has the file open.
bool HasOpen(pid_t pid, const std::string& file) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string target = RealPath(file);
  bool open = false;
  if (DIR* d = ::opendir(fds.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.' && RealPath(fds + "/" + e->d_name) == target) open = true;
    ::closedir(d);
  }
  return open;
}

enum class Stage { kNamePrompt, kQuestion, kReading, kSorting, kWriting };

// The one-letter state of a process in /proc/<pid>/stat ('T' stopped).
char ProcessState(pid_t pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// Stops the process (SIGSTOP) and waits until it has stopped.
bool Freeze(pid_t pid) {
  if (::kill(pid, SIGSTOP) != 0) return false;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (ProcessState(pid) != 'T') {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Catches the run in the given working stage and stops it there, so that
// a fault can be set up while it stands still, however short the stage:
// reading while the input is open, sorting once it is closed again and
// before the outputs' temporary files appear, writing while they exist.
// Each is checked again once the process has stopped. The caller lets it
// go on with SIGCONT.
bool FreezeInStage(pid_t pid, Stage stage, const DataFolder& data, int timeout_ms = 30000) {
  const std::string input = data / "buyuk.txt";
  auto in_stage = [&](bool& was_read) {
    const bool reading = HasOpen(pid, input);
    was_read = was_read || reading;
    const bool writing = !TemporaryFiles(data.path()).empty();
    switch (stage) {
      case Stage::kReading: return reading;
      case Stage::kSorting: return was_read && !reading && !writing;
      case Stage::kWriting: return writing;
      default: return false;
    }
  };
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  bool was_read = false;
  while (Clock::now() < deadline) {
    if (in_stage(was_read)) {
      if (!Freeze(pid)) return false;
      if (in_stage(was_read)) return true;
      ::kill(pid, SIGCONT);  // the stage ended in between
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

enum class Fault { kSigterm, kCtrlC, kTerminalClosed };

struct FaultCase {
  const char* name;
  Stage stage;
  Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultDuringARun : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultDuringARun, EndsCleanlyAndKeepsEarlierOutput) {
  const FaultCase& c = GetParam();
  DataFolder data;
  auto run = std::make_unique<TmuxRun>(KELIMORA_BIN);
  const std::string folder = run->folder();
  // Earlier outputs: the index and problem file beside the input, the
  // side files in the working folder.
  const std::vector<std::string> earlier = {data / "buyukDizin.txt", data / "buyukSorun.txt",
                                            folder + "/MBS.txt", folder + "/EK.txt"};
  for (const std::string& f : earlier) WriteFile(f, kEarlier);
  const bool big = c.stage >= Stage::kReading;
  if (big) {
    WriteBigInput(data / "buyuk.txt");
  } else {
    WriteFile(data / "buyuk.txt", "1 ev gel-di a.b-c\n");
  }

  ASSERT_TRUE(run->WaitForText(25, 11, "Giris dosyasi: ", kBannerMs)) << run->Capture().Dump();
  std::optional<pid_t> pid = ProgramPid(KELIMORA_BIN, folder);
  ASSERT_TRUE(pid.has_value());

  if (c.stage != Stage::kNamePrompt) {
    run->Type(data / "buyuk");
    run->Press("Enter");
    ASSERT_TRUE(run->WaitForText(10, 11, "Her madde basindan sonra")) << run->Capture().Dump();
  }
  if (big) {
    run->Press("e");
    // The stages are told apart by what the process has open, and the
    // process is stopped as soon as it is seen in the stage: the screen,
    // read through tmux, shows a short stage too late to be sure of it.
    ASSERT_TRUE(FreezeInStage(*pid, c.stage, data)) << run->Capture().Dump();
  }

  // The fault comes while the process stands still (when it was stopped);
  // it takes effect when the process goes on.
  switch (c.fault) {
    case Fault::kSigterm:
      ASSERT_EQ(::kill(*pid, SIGTERM), 0);
      break;
    case Fault::kCtrlC:
      run->Press("C-c");
      break;
    case Fault::kTerminalClosed:
      run.reset();  // tmux goes, and with it the program's terminal
      break;
  }
  if (big) ::kill(*pid, SIGCONT);
  if (c.fault == Fault::kSigterm) {
    EXPECT_EQ(run->WaitForExit(), 128 + SIGTERM);
  } else if (c.fault == Fault::kCtrlC) {
    EXPECT_EQ(run->WaitForExit(), 128 + SIGINT);
  }
  EXPECT_TRUE(Gone(*pid)) << "the program is still running";
  if (run != nullptr) {
    ExpectTerminalGivenBack(*run);
    EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{});
  }
  EXPECT_EQ(TemporaryFiles(data.path()), std::vector<std::string>{});
  for (const std::string& f : earlier) {
    // The working folder went with tmux when the terminal was closed.
    if (run != nullptr || f.rfind(data.path(), 0) == 0) {
      EXPECT_EQ(ReadFile(f), kEarlier) << f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultDuringARun,
    testing::Values(FaultCase{"SigtermAtTheNamePrompt", Stage::kNamePrompt, Fault::kSigterm},
                    FaultCase{"CtrlCAtTheQuestion", Stage::kQuestion, Fault::kCtrlC},
                    FaultCase{"SigtermWhileReading", Stage::kReading, Fault::kSigterm},
                    FaultCase{"CtrlCWhileSorting", Stage::kSorting, Fault::kCtrlC},
                    FaultCase{"SigtermWhileWriting", Stage::kWriting, Fault::kSigterm},
                    FaultCase{"TerminalClosedWhileWriting", Stage::kWriting, Fault::kTerminalClosed}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard input from a pipe that ends before the run can go on: at the
// count question the run stops with status 1 and writes nothing; with no
// name at all the not-found screen ends the run as usual. The three runs
// go side by side, so the banner's pause is paid once.
TEST(EarlyEndOfInput, AtTheQuestionStopsWithStatus1AndNothingWritten) {
  struct Case {
    const char* name;
    std::string keys;
    int status;
  };
  const Case cases[] = {
      {"the name and its Enter", "metin\n", 1},
      {"the name without Enter", "metin", 1},
      {"nothing", "", 0},
  };
  struct Running {
    DataFolder folder;
    pid_t pid = -1;
  };
  std::vector<std::unique_ptr<Running>> runs;
  for (const Case& c : cases) {
    auto r = std::make_unique<Running>();
    WriteFile(r->folder / "metin.txt", "1 ev gel-di\n");
    WriteFile(r->folder / "keys", c.keys);
    r->pid = ::fork();
    if (r->pid == 0) {
      if (::chdir(r->folder.path().c_str()) != 0) _exit(126);
      int in = ::open("keys", O_RDONLY);
      int out = ::open("screen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl(KELIMORA_BIN, KELIMORA_BIN, static_cast<char*>(nullptr));
      _exit(127);
    }
    runs.push_back(std::move(r));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    int status = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (::waitpid(runs[i]->pid, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(runs[i]->pid, SIGKILL);
        ::waitpid(runs[i]->pid, &status, 0);
        ADD_FAILURE() << "the run did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), cases[i].status);
    for (const char* out : {"metinDizin.txt", "metinSorun.txt", "MBS.txt", "EK.txt"})
      EXPECT_FALSE(std::filesystem::exists(runs[i]->folder / out)) << out;
    EXPECT_EQ(TemporaryFiles(runs[i]->folder.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kelimora::e2e
