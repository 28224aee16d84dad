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
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/scripted_console.h"
#include "earlier/edition.h"
#include "index/edition.h"
#include "index/entry_list.h"
#include "index/run_state.h"
#include "index/sorter.h"
#include "tests/fuzz/reference.h"

namespace kelimora {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.c_str());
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

std::string Differ(const std::string& got, const std::string& want) {
  return "got:  " + Show(got) + "\nwant: " + Show(want);
}

std::string g_folder;

void RemoveFolder() {
  if (g_folder.empty()) return;
  if (DIR* d = ::opendir(g_folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") ::unlink((g_folder + "/" + n).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(g_folder.c_str());
}

// The folder is made once per process; every run works in it. The
// fuzzer's own folder is entered again after each input, since libFuzzer
// reads its corpus by relative names between runs.
class InFolder {
 public:
  InFolder() {
    if (g_folder.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelimora-fuzz-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp", pattern);
      g_folder = pattern;
      std::atexit(RemoveFolder);
    }
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0 || ::chdir(g_folder.c_str()) != 0) Fail("chdir", g_folder);
  }
  ~InFolder() {
    if (::fchdir(previous_) != 0) Fail("fchdir", "");
    ::close(previous_);
  }

 private:
  int previous_;
};

std::vector<std::string> FolderEntries() {
  std::vector<std::string> names;
  DIR* d = ::opendir(".");
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const char* name) {
  struct stat st;
  return ::lstat(name, &st) == 0;
}

std::string ReadFile(const char* name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size)) Fail("write input", name);
  std::fclose(f);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t p = 0;
  for (;;) {
    size_t e = text.find("\r\n", p);
    if (e == std::string::npos) {
      lines.push_back(text.substr(p));
      return lines;
    }
    lines.push_back(text.substr(p, e - p));
    p = e + 2;
  }
}

long long NumberAfterTab(const std::string& line, const std::string& label) {
  CHECK(line.compare(0, label.size() + 1, label + "\t") == 0, Show(line) + " / " + Show(label));
  std::string digits = line.substr(label.size() + 1);
  CHECK(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos, Show(line));
  CHECK(digits == "0" || digits[0] != '0', Show(line));
  return std::stoll(digits);
}

// What the checked stages saw, kept between the wrapped stage calls.
struct Expected {
  const Edition* edition = nullptr;
  std::vector<std::string> records;  // the reference reading, in order
  std::vector<std::string> sorted;   // the list as the writer got it
  bool read = false, written = false;
};
Expected g_expected;

std::vector<std::string> Slots(const RunState& run) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= run.N; ++i) out.emplace_back(run.B[i].view());
  return out;
}

void CheckedRead(Console& con, RunState& run, TextReader& in, long long size) {
  g_expected.edition->read(con, run, in, size);
  g_expected.read = true;
  std::vector<std::string> got = Slots(run);
  CHECK(got.size() == g_expected.records.size(),
        std::to_string(got.size()) + " records, want " + std::to_string(g_expected.records.size()));
  for (size_t i = 0; i < got.size(); ++i)
    CHECK(got[i] == g_expected.records[i], "record " + std::to_string(i + 1) + "\n" +
                                               Differ(got[i], g_expected.records[i]));
  CHECK(run.M <= 48, std::to_string(run.M));
}

void CheckedWrite(Console& con, RunState& run) {
  // The sorter has run: the list must be the records in byte order.
  std::vector<std::string> got = Slots(run);
  std::vector<std::string> want = g_expected.records;
  std::sort(want.begin(), want.end());  // std::string compares bytes unsigned
  CHECK(got == want, "the sorted list is not the records in byte order");
  for (int32_t i = 2; i <= run.N; ++i) CHECK(!SlotLess(run.B[i], run.B[i - 1]), std::to_string(i));
  CHECK(run.M == 48, std::to_string(run.M));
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
  CHECK(run.failed_files.empty(), run.failed_files.front());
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
// and their numbers in agreement with each other.
void CheckIndex(int SAYIM, int32_t N) {
  if (N == 0) {
    for (const char* name : kOutputs) CHECK(!Exists(name), std::string("written without records: ") + name);
    return;
  }
  const reference::IndexFiles want = reference::WriteIndex(g_expected.sorted, SAYIM);
  const std::string index = ReadFile("inDizin.txt");
  CHECK(index == want.index, Differ(index, want.index));
  CHECK(ReadFile("MBS.txt") == want.mbs, Differ(ReadFile("MBS.txt"), want.mbs));
  CHECK(ReadFile("EK.txt") == want.ek, Differ(ReadFile("EK.txt"), want.ek));
  CHECK(Exists("inSorun.txt") == (want.invalid > 0), "problem file kept or erased wrongly");

  // Invariants that hold whatever the reference says.
  std::vector<std::string> lines = SplitLines(index);
  CHECK(lines.size() >= 4 + 5 + 1 && lines.back().empty(), Show(index));
  lines.pop_back();
  const size_t stats = lines.size() - 5;
  const long long total = NumberAfterTab(lines[stats], "Toplam kelime:");
  const long long valid = NumberAfterTab(lines[stats + 1], "Ge\xE7" "erli kelime:");
  const long long invalid = NumberAfterTab(lines[stats + 2], "Ge\xE7" "ersiz kelime:");
  const long long sub_entries = NumberAfterTab(lines[stats + 3], "Alt madde:");
  const long long heads = NumberAfterTab(lines[stats + 4], "Madde ba\xFE\xFD:");
  CHECK(total == N && valid + invalid == total, Show(index));

  long long head_lines = 0, sub_lines = 0, count_sum = 0, count_lines = 0, references = 0, suffixed = 0;
  std::vector<long long> counts;
  for (size_t i = 4; i < stats; ++i) {
    const std::string& l = lines[i];
    if (l.empty()) continue;
    if (l.rfind("\t[=", 0) == 0) {
      CHECK(l.back() == ']', Show(l));
      long long c = std::stoll(l.substr(3, l.size() - 4));
      count_sum += c;
      counts.push_back(c);
      ++count_lines;
    } else if (l[0] == '\t') {
      ++sub_lines;
      // TAB, initial, ".", the suffix, a blank, the references; the
      // reference is empty when a 119-byte word key left room for the
      // blank only.
      CHECK(l.size() >= 4 && l[2] == '.' && l.find(' ') != std::string::npos, Show(l));
      if (l[3] != ' ') ++suffixed;
      // References follow the first blank, separated by ", ".
      references += 1 + std::count(l.begin(), l.end(), ',');
    } else {
      ++head_lines;
    }
  }
  CHECK(head_lines == heads, std::to_string(head_lines) + " head lines, " + std::to_string(heads));
  CHECK(sub_lines == sub_entries, std::to_string(sub_lines) + " sub-entry lines, " + std::to_string(sub_entries));
  CHECK(references == valid, std::to_string(references) + " references, " + std::to_string(valid));
  if (SAYIM == 1) {
    CHECK(count_sum == N - invalid, std::to_string(count_sum) + " counted, " + std::to_string(N - invalid));
    CHECK(count_lines == heads, std::to_string(count_lines));
  } else {
    CHECK(count_lines == 0, std::to_string(count_lines));
  }

  // Every invalid word is in the problem file, in key order.
  std::vector<std::string> invalid_records;
  for (const std::string& key : g_expected.sorted) {
    std::string r = reference::Decode(key, reference::CurrentRows());
    size_t blank = r.find(' ');
    std::string word = r.substr(0, blank);
    bool both = word.find('.') != std::string::npos && word.find('-') != std::string::npos;
    if (blank == std::string::npos || both || word[0] == '.' || word[0] == '-') invalid_records.push_back(r);
  }
  CHECK((long long)invalid_records.size() == invalid, std::to_string(invalid));
  if (invalid > 0) {
    std::vector<std::string> p = SplitLines(ReadFile("inSorun.txt"));
    CHECK(p.size() == invalid_records.size() + 3, std::to_string(p.size()));
    for (size_t i = 0; i < invalid_records.size(); ++i)
      CHECK(p[i] == invalid_records[i], Differ(p[i], invalid_records[i]));
    CHECK(p[invalid_records.size()].empty(), Show(p[invalid_records.size()]));
    CHECK(NumberAfterTab(p[invalid_records.size() + 1], "Ge\xE7" "ersiz kelime:") == invalid, "");
  }

  // The head-count file: one line per head line, its counts adding up.
  std::vector<std::string> mbs = SplitLines(ReadFile("MBS.txt"));
  CHECK(mbs.back().empty(), "MBS.txt ends without a line end");
  mbs.pop_back();
  CHECK((long long)mbs.size() == heads, std::to_string(mbs.size()));
  long long mbs_sum = 0;
  for (size_t i = 0; i < mbs.size(); ++i) {
    long long c = std::stoll(mbs[i].substr(mbs[i].rfind('\t') + 1));
    if (SAYIM == 1) CHECK(c == counts[i], mbs[i]);
    mbs_sum += c;
  }
  CHECK(mbs_sum == valid, std::to_string(mbs_sum));

  // The suffix file: one line per sub-entry with a suffix, each after a
  // line end, none after the last.
  std::string ek = ReadFile("EK.txt");
  long long ek_lines = 0;
  for (size_t p = 0; (p = ek.find("\r\n", p)) != std::string::npos; p += 2) ++ek_lines;
  CHECK(ek_lines == suffixed, std::to_string(ek_lines) + " suffix lines, " + std::to_string(suffixed));
  CHECK(ek.empty() || ek.rfind("\r\n", 0) == 0, Show(ek));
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

  std::vector<std::string> lines = SplitLines(got);
  CHECK(lines.size() >= 5 && lines.back().empty(), Show(got));
  lines.pop_back();
  const long long total = NumberAfterTab(lines[lines.size() - 2], "Toplam kelime:");
  const long long entries = NumberAfterTab(lines[lines.size() - 1], "Madde ba\xFE\xFD:");
  CHECK(lines[lines.size() - 3].empty(), Show(got));
  const size_t E = lines.size() - 3;
  CHECK((long long)E == entries, std::to_string(E));
  long long sum = 0;
  for (size_t i = 0; i < E; ++i) {
    size_t tab = lines[i].rfind('\t');
    CHECK(tab != std::string::npos && tab > 0, Show(lines[i]));
    sum += std::stoll(lines[i].substr(tab + 1));
    if (i > 0) CHECK(lines[i].substr(0, tab) != lines[i - 1].substr(0, lines[i - 1].rfind('\t')), Show(lines[i]));
  }
  CHECK(sum == total && total == N, std::to_string(sum) + " / " + std::to_string(total));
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
    g_expected.records = reference::ReadCurrent(bytes, size_t(large.slots()));
    Outcome out;
    Run(kCurrentEdition, large, "in\re" "X", out);
    CheckEnd(out, kCurrentEdition.closing_prompt);
    CheckIndex(1, out.N);
  }
  {
    g_expected.records = reference::ReadCurrent(bytes, size_t(small.slots()));
    Outcome out;
    Run(kCurrentEdition, small, "in\rh" "X", out);
    CheckEnd(out, kCurrentEdition.closing_prompt);
    CheckIndex(0, out.N);
  }
  {
    g_expected.records = reference::ReadEarlier(bytes, size_t(large.slots()));
    Outcome out;
    Run(kEarlierEdition, large, "in\r" "X", out);
    CheckEnd(out, kEarlierEdition.closing_prompt);
    CheckFrequencyList(out.N);
  }
  return 0;
}
