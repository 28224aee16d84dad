// Whole runs of both editions on arbitrary input bytes, through the
// scripted console in a temporary folder. Each input is run three times:
// the current edition with counts and a large list, the current edition
// without counts and a list of a few slots (so the capacity stop is
// reached often), and the earlier edition. Every stage is checked against
// the plain transcriptions in reference.h, and the output files against
// the invariants that must hold whatever the reference says: the
// statistics agree with the index, every invalid word is in the problem
// file, the frequency list adds up, and no temporary file remains.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/scripted_console.h"
#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "entries/entry_list.h"
#include "stages/run_state.h"
#include "stages/sorter.h"
#include "tests/fuzz/reference.h"
#include "tests/testing/files.h"
#include "tests/testing/invariants.h"
#include "tests/testing/record_less.h"

namespace kelimora {
namespace {

void RemoveFolder();

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.c_str());
  RemoveFolder();  // abort skips the exit handlers
  std::abort();
}

#define CHECK(cond, detail)                  \
  do {                                       \
    if (!(cond)) Fail(#cond, (detail));      \
  } while (0)

std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// The first difference, with some bytes around it.
std::string Differ(const std::string& got, const std::string& want) {
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  size_t from = at > 60 ? at - 60 : 0;
  return "first difference at byte " + std::to_string(at) + "\ngot:  " + Show(got.substr(from, 160)) +
         "\nwant: " + Show(want.substr(from, 160));
}

testing_files::TempDir* g_folder = nullptr;

void RemoveFolder() {
  delete g_folder;
  g_folder = nullptr;
}

// The folder is made once per process; every run works in it. The
// fuzzer's own folder is entered again after each input, since libFuzzer
// reads its corpus by relative names between runs.
class InFolder {
 public:
  InFolder() {
    if (g_folder == nullptr) {
      // TMPDIR when set, else memory-backed /dev/shm, which doubles the
      // speed, else /tmp.
      const char* tmp = std::getenv("TMPDIR");
      struct stat st;
      std::string base = tmp && *tmp ? tmp
                         : ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0
                             ? "/dev/shm"
                             : "/tmp";
      g_folder = new testing_files::TempDir("kelimora-fuzz", base);
      std::atexit(RemoveFolder);
    }
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0 || ::chdir(g_folder->path().c_str()) != 0) Fail("chdir", g_folder->path());
  }
  ~InFolder() {
    if (::fchdir(previous_) != 0) Fail("fchdir", "");
    ::close(previous_);
  }

 private:
  int previous_;
};

std::vector<std::string> FolderEntries() { return testing_files::Entries("."); }
bool Exists(const char* name) { return testing_files::Exists(name); }
std::string ReadFile(const char* name) { return testing_files::ReadFile(name); }

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  if (!testing_files::WriteFile(name, std::string_view(reinterpret_cast<const char*>(data), size)))
    Fail("write input", name);
}

// What the checked stages saw, kept between the wrapped stage calls.
struct Expected {
  const Edition* edition = nullptr;
  std::vector<std::string> records;  // the reference reading, in order
  std::vector<int> cells;            // its progress cells, one per line
  std::vector<std::string> sorted;   // the list as the writer got it
  bool read = false, written = false;
};
Expected g_expected;

std::vector<std::string> Slots(const RunState& run) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= run.N; ++i) out.emplace_back(run.B[i].str());
  return out;
}

void CheckedRead(Console& con, RunState& run, TextReader& in, long long size) {
  std::vector<Screen::Glyph> glyphs;
  static_cast<ScriptedConsole&>(con).Trace(&glyphs);
  g_expected.edition->read(con, run, in, size);
  static_cast<ScriptedConsole&>(con).Trace(nullptr);
  g_expected.read = true;
  std::vector<int> cells;
  for (const Screen::Glyph& g : glyphs) {
    CHECK(g.y == 17 && g.ch == 223 && (g.attr & 0x0F) == 1, "the reading loop drew something else");
    cells.push_back(g.x);
  }
  CHECK(cells == g_expected.cells, "progress cells differ from one cell per line at 16 + MEVCUT x 50 div size");
  std::vector<std::string> got = Slots(run);
  CHECK(got.size() == g_expected.records.size(),
        std::to_string(got.size()) + " records, want " + std::to_string(g_expected.records.size()));
  for (size_t i = 0; i < got.size(); ++i)
    CHECK(got[i] == g_expected.records[i], "record " + std::to_string(i + 1) + "\n" +
                                               Differ(got[i], g_expected.records[i]));
  CHECK(run.bar.M <= 48, std::to_string(run.bar.M));
}

void CheckedWrite(Console& con, RunState& run) {
  // The sorter has run: the list must be the records in byte order.
  std::vector<std::string> got = Slots(run);
  std::vector<std::string> want = g_expected.records;
  std::sort(want.begin(), want.end());  // std::string compares bytes unsigned
  CHECK(got == want, "the sorted list is not the records in byte order");
  for (int32_t i = 2; i <= run.N; ++i) CHECK(!RecordLess(run.B[i], run.B[i - 1]), std::to_string(i));
  CHECK(run.bar.M == 48, std::to_string(run.bar.M));
  g_expected.sorted = got;
  g_expected.written = true;
  g_expected.edition->write(con, run);
}

const char* const kOutputs[] = {"inDizin.txt", "inSorun.txt", "MBS.txt", "EK.txt"};

struct Outcome {
  int status;
  ScriptedConsole con;
  int32_t N;
  int16_t HATA;
};

// One whole run on in.txt, typing the name "in" and the answer.
void Run(const Edition& edition, EntryList& list, const std::string& keys, Outcome& out) {
  for (const char* name : kOutputs) ::unlink(name);
  Edition checked = edition;
  checked.read = CheckedRead;
  checked.write = CheckedWrite;
  g_expected.edition = &edition;
  g_expected.read = g_expected.written = false;
  RunState run(list);
  out.con.Type(keys);
  out.status = RunProgram(out.con, run, checked);
  out.N = run.N;
  out.HATA = run.HATA;
  CHECK(run.failed.empty(), run.failed.names().front());
  CHECK(g_expected.read, "the reading loop did not run");
  CHECK(g_expected.written == (run.N > 0), "writing ran without records, or not with them");
}

// The screen and the folder after a run: the documented end screens, the
// closing key left unread, and no temporary file.
void CheckEnd(Outcome& out, std::string_view prompt) {
  const Screen& s = out.con.screen();
  CHECK(out.status == 0, std::to_string(out.status));
  CHECK(out.con.keys_left() == 1, "the closing key was read");
  auto text = [&](int x, int y, size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += char(s.at(x + int(i), y).ch);
    return t;
  };
  CHECK(text(25, 21, prompt.size()) == prompt, text(25, 21, prompt.size()));
  if (out.N == 0) {
    CHECK(out.HATA == 1, std::to_string(out.HATA));
    CHECK(text(25, 12, 24) == "Isleme devam edilemiyor.", text(25, 12, 24));
    CHECK((s.at(25, 21).attr & 0x0F) == 4, "the prompt after the no-record screen is red");
  } else {
    CHECK(out.HATA == 0, std::to_string(out.HATA));
    CHECK(text(25, 17, 12) == "Islem bitti.", text(25, 17, 12));
    CHECK((s.at(25, 21).attr & 0x0F) == 1, "the prompt after a complete run is blue");
  }
  for (const std::string& name : FolderEntries())
    CHECK(name.rfind(".kelimora-", 0) != 0, "temporary file left: " + name);
}

// The current edition's files: byte for byte as the reference writes them,
// and their numbers in agreement with each other and with the records.
void CheckIndex(int SAYIM, int32_t N) {
  if (N == 0) {
    for (const char* name : kOutputs) CHECK(!Exists(name), std::string("written without records: ") + name);
    return;
  }
  const reference::IndexFiles want = reference::WriteIndex(g_expected.sorted, SAYIM);
  const std::string index = ReadFile("inDizin.txt"), mbs = ReadFile("MBS.txt"), ek = ReadFile("EK.txt");
  const std::string problems = ReadFile("inSorun.txt");
  CHECK(index == want.index, Differ(index, want.index));
  CHECK(mbs == want.mbs, Differ(mbs, want.mbs));
  CHECK(ek == want.ek, Differ(ek, want.ek));
  CHECK(Exists("inSorun.txt") == (want.invalid > 0), "problem file kept or erased wrongly");
  if (want.invalid > 0) CHECK(problems == want.problems, Differ(problems, want.problems));

  // Whatever the reference says: the files agree with each other ...
  invariants::IndexStats stats;
  const std::string broken =
      invariants::CheckIndexFiles(index, problems, Exists("inSorun.txt"), mbs, ek, SAYIM == 1, &stats);
  CHECK(broken.empty(), broken + "\n" + Show(index));
  CHECK(stats.total == N, std::to_string(stats.total));

  // ... and every invalid word is in the problem file, in key order.
  std::vector<std::string> invalid_records;
  for (const std::string& key : g_expected.sorted) {
    std::string r = reference::Decode(key, reference::CurrentRows());
    size_t blank = r.find(' ');
    std::string word = r.substr(0, blank);
    bool both = word.find('.') != std::string::npos && word.find('-') != std::string::npos;
    if (blank == std::string::npos || both || word[0] == '.' || word[0] == '-') invalid_records.push_back(r);
  }
  CHECK((long long)invalid_records.size() == stats.invalid, std::to_string(stats.invalid));
  std::vector<std::string> listed = invariants::SplitCrLf(problems);
  for (size_t i = 0; i < invalid_records.size(); ++i)
    CHECK(i < listed.size() && listed[i] == invalid_records[i], Differ(listed[i], invalid_records[i]));
}

void CheckFrequencyList(int32_t N) {
  if (N == 0) {
    CHECK(!Exists("inDizin.txt"), "written without records");
    return;
  }
  const std::string got = ReadFile("inDizin.txt");
  const std::string want = reference::WriteFrequencyList(g_expected.sorted);
  CHECK(got == want, Differ(got, want));
  for (const char* other : {"inSorun.txt", "MBS.txt", "EK.txt"})
    CHECK(!Exists(other), std::string("the earlier edition wrote ") + other);
  long long total = 0;
  const std::string broken = invariants::CheckFrequencyList(got, &total);
  CHECK(broken.empty(), broken + "\n" + Show(got));
  CHECK(total == N, std::to_string(total));
}

}  // namespace
}  // namespace kelimora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelimora;
  InFolder folder;
  WriteFile("in.txt", data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  static EntryList large(100000);
  static EntryList small(7);

  {
    g_expected.cells.clear();
    g_expected.records = reference::ReadCurrent(bytes, size_t(large.slots()), &g_expected.cells);
    Outcome out;
    Run(kCurrentEdition, large, "in\re" "X", out);
    CheckEnd(out, kCurrentEdition.closing_prompt);
    CheckIndex(1, out.N);
  }
  {
    g_expected.cells.clear();
    g_expected.records = reference::ReadCurrent(bytes, size_t(small.slots()), &g_expected.cells);
    Outcome out;
    Run(kCurrentEdition, small, "in\rh" "X", out);
    CheckEnd(out, kCurrentEdition.closing_prompt);
    CheckIndex(0, out.N);
  }
  {
    g_expected.cells.clear();
    g_expected.records = reference::ReadEarlier(bytes, size_t(large.slots()), &g_expected.cells);
    Outcome out;
    Run(kEarlierEdition, large, "in\r" "X", out);
    CheckEnd(out, kEarlierEdition.closing_prompt);
    CheckFrequencyList(out.N);
  }
  return 0;
}
