// kelimora-bench: times the stages and whole runs of both editions on
// generated Turkish texts, runs the tools a user would pick instead on the
// same data, and prints the figures with the targets they must meet.
//
// Every measured run happens in a child process of its own (fork), so each
// reserves a fresh entry list as a real run does, pays its page faults, and
// has its own peak resident memory. Peers are started with sh -c and timed
// by the wall clock.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus.h"
#include "console/scripted_console.h"
#include "earlier/edition.h"
#include "index/codec.h"
#include "index/edition.h"
#include "index/entry_list.h"
#include "index/pipeline.h"
#include "index/run_state.h"
#include "index/sorter.h"
#include "index/text_reader.h"

namespace kelimora::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Processor time of this process so far, s.
double CpuNow() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Anonymous memory of this process held in transparent huge pages, bytes.
long long HugePageBytes() {
  std::ifstream f("/proc/self/smaps_rollup");
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("AnonHugePages:", 0) == 0) return std::atoll(line.c_str() + 14) * 1024;
  }
  return -1;
}

constexpr double kMiB = 1024.0 * 1024.0;
constexpr long long kRecordBytes = 121;                // one slot of the list
constexpr long long kMemorySlack = 64LL * 1024 * 1024;  // beside the records

// ---------------------------------------------------------------------------
// Interruption: the temporary folder goes with the run.

std::string g_folder;
volatile sig_atomic_t g_interrupted = 0;
pid_t g_child = -1;
int g_failures = 0;  // measured runs that failed

void OnSignal(int) { g_interrupted = 1; }

void RemoveFolder() {
  if (g_folder.empty()) return;
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(g_folder, ec);
  g_folder.clear();
}

void CheckInterrupted() {
  if (!g_interrupted) return;
  if (g_child > 0) ::kill(g_child, SIGKILL);
  RemoveFolder();
  std::fprintf(stderr, "\nkelimora-bench: interrupted\n");
  std::_Exit(130);
}

void Progress(const char* fmt, const std::string& what) {
  std::fprintf(stderr, fmt, what.c_str());
  std::fflush(stderr);
}

// ---------------------------------------------------------------------------
// Child processes.

struct ChildResult {
  bool ok = false;
  std::vector<double> values;
  long long max_rss = 0;  // bytes
  double cpu = -1;        // user and system time, s
};

ChildResult RunChild(const std::function<std::vector<double>()>& work) {
  std::fflush(stdout);
  std::fflush(stderr);
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::close(fds[0]);
    int status = 0;
    try {
      std::vector<double> v = work();
      const char* p = reinterpret_cast<const char*>(v.data());
      size_t left = v.size() * sizeof(double);
      while (left > 0) {
        ssize_t n = ::write(fds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelimora-bench: %s\n", e.what());
      status = 2;
    }
    ::_exit(status);
  }
  g_child = pid;
  ::close(fds[1]);
  std::string bytes;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      CheckInterrupted();
      continue;
    }
    break;
  }
  ::close(fds[0]);
  int status = 0;
  struct rusage ru {};
  while (::wait4(pid, &status, 0, &ru) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait failed");
    CheckInterrupted();
  }
  g_child = -1;
  CheckInterrupted();
  ChildResult r;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) ++g_failures;
  r.values.resize(bytes.size() / sizeof(double));
  std::memcpy(r.values.data(), bytes.data(), r.values.size() * sizeof(double));
  r.max_rss = (long long)ru.ru_maxrss * 1024;
  r.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
          double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  return r;
}

// Wall time of `sh -c command`; negative when it failed.
double TimeShell(const std::string& command) {
  std::fflush(stdout);
  std::fflush(stderr);
  auto t0 = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  g_child = pid;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait failed");
    CheckInterrupted();
  }
  double t = Since(t0);
  g_child = -1;
  CheckInterrupted();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return t;
  ++g_failures;
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  for (double x : v)
    if (x < 0) return -1;  // a failed run spoils the figure
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---------------------------------------------------------------------------
// The measured work, run inside the children.

void Prepare(RunState& run, const std::string& name) {
  run.DOSAD.assign(name);
  run.SAHA.clear();
  for (int i = 0; i < 49; ++i) run.SAHA.push_back(char(223));
  run.SAYIM = 1;
}

struct ReadTime {
  double seconds;
  double cpu;
  long long consumed;  // input bytes the reading took in
};

ReadTime TimeRead(Console& con, RunState& run, const Edition& edition, const std::string& path,
                  long long size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  auto reader = std::make_unique<TextReader>(fd);
  double c0 = CpuNow();
  auto t0 = Clock::now();
  edition.read(con, run, *reader, size);
  double t = Since(t0);
  double cpu = CpuNow() - c0;
  long long at = ::lseek(fd, 0, SEEK_CUR);
  ::close(fd);
  if (at < 0) at = size;
  return {t, cpu, at - (long long)(reader->end - reader->cur)};
}

void DumpRecords(const RunState& run, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot create " + path);
  std::vector<char> buf(1 << 20);
  std::setvbuf(f, buf.data(), _IOFBF, buf.size());
  for (int32_t i = 1; i <= run.N; ++i) {
    RecordView r = run.B[i];
    std::fwrite(r.head().data(), 1, r.head().size(), f);
    std::fwrite(r.tail().data(), 1, r.tail().size(), f);
    std::fputc('\n', f);
  }
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

struct Corpus {
  std::string name;  // base name: the file is name + ".txt"
  long long target;
  bool count_tokens;  // target counts every token (the earlier edition's words)
  bool current, earlier;
  int reps;
  CorpusStats stats;
  std::string path() const { return name + ".txt"; }
  std::string records_path() const { return name + ".rec"; }
};

const Edition& EditionOf(bool current) { return current ? kCurrentEdition : kEarlierEdition; }

// Read (list fresh), read again (list paged in), sort, write.
std::vector<double> StageWork(const Corpus& c, bool current, bool dump) {
  const Edition& edition = EditionOf(current);
  EntryList list;
  ScriptedConsole con;
  RunState run(list);
  Prepare(run, c.name);
  ReadTime cold = TimeRead(con, run, edition, c.path(), c.stats.bytes);
  long long huge = HugePageBytes();
  if (dump) DumpRecords(run, c.records_path());
  RunState again(list);
  Prepare(again, c.name);
  ReadTime warm = TimeRead(con, again, edition, c.path(), c.stats.bytes);
  if (again.N != run.N) throw std::runtime_error("two readings disagree");

  double c0 = CpuNow();
  auto t0 = Clock::now();
  SIRALAMA(con, again, again.B, 1, again.N);
  double sort = Since(t0);
  double sort_cpu = CpuNow() - c0;
  for (int32_t i = 1; i < again.N; ++i)
    if (RecordLess(again.B[i + 1], again.B[i]))
      throw std::runtime_error("the sort stage left records out of order");

  c0 = CpuNow();
  t0 = Clock::now();
  edition.write(con, again);
  double write = Since(t0);
  double write_cpu = CpuNow() - c0;
  if (!again.failed_files.empty()) throw std::runtime_error("an output file was not written");
  return {double(again.N), cold.seconds, warm.seconds, sort,     write,
          double(cold.consumed), cold.cpu,    sort_cpu,     write_cpu, double(huge)};
}

// One whole run through the scripted console: no banner pause.
std::vector<double> WholeWork(const Corpus& c, bool current) {
  ScriptedConsole con;
  con.Type(c.name + "\r");
  if (current) con.Type("e");
  con.Type("x");
  EntryList list;
  RunState run(list);
  auto t0 = Clock::now();
  int status = RunProgram(con, run, EditionOf(current));
  double t = Since(t0);
  if (status != 0 || run.N == 0) throw std::runtime_error("the whole run failed");
  return {double(run.N), t};
}

// The left chain of middle-pivot partitions on slots 1..n of an ordered
// list: the left part of [1, r] is [1, (1 + r) / 2 - 1], and nothing moves.
long long LeftChainBlock(long long n, long long limit, int& levels) {
  levels = 0;
  while (n > limit) {
    n = (1 + n) / 2 - 1;
    ++levels;
  }
  return n;
}

// An order of the ranks 1..m on which every partition of [1, r] finds the
// largest rank r in its middle slot: the pivot goes to slot r and the left
// part is [1, r - 1], so the left chain is m - 1 calls deep.
std::vector<uint32_t> MiddlePivotKiller(uint32_t m) {
  std::vector<uint32_t> label(m + 1), rank(m + 1);
  std::iota(label.begin(), label.end(), 0u);
  for (uint32_t r = m; r >= 2; --r) {
    uint32_t mid = (1 + r) / 2;
    rank[label[mid]] = r;
    std::swap(label[mid], label[r]);
  }
  if (m >= 1) rank[label[1]] = 1;
  return rank;  // rank[p]: the rank that starts in slot p
}

// n distinct records in an adversarial order: slots 1..m (the block the
// left chain reaches) hold the m smallest records in the order above, the
// rest hold the others ascending. Sorts it `reps` times and checks each
// result record by record.
std::vector<double> AdversarialWork(long long n, long long limit, uint64_t seed, int reps) {
  TurkishText text(seed ^ 0xAD7E25A1ull);
  std::string buf;
  buf.reserve(size_t(n) * 24);
  std::vector<uint32_t> off(size_t(n) + 1);
  for (long long i = 0; i < n; ++i) {
    off[size_t(i)] = uint32_t(buf.size());
    for (;;) {
      Str key;
      key.assign(text.Word());
      AYAR1(key);
      if (key.len + 8 > kRecordCapacity) continue;
      buf.append(key.view());
      break;
    }
    char ref[24];
    int len = std::snprintf(ref, sizeof ref, " %07lld", i + 1);
    buf.append(ref, size_t(len));
  }
  off[size_t(n)] = uint32_t(buf.size());
  auto record = [&](uint32_t i) {
    return std::string_view(buf.data() + off[i], off[i + 1] - off[i]);
  };
  std::vector<uint32_t> by_rank(static_cast<size_t>(n));
  std::iota(by_rank.begin(), by_rank.end(), 0u);
  std::sort(by_rank.begin(), by_rank.end(),
            [&](uint32_t a, uint32_t b) { return record(a) < record(b); });

  int levels = 0;
  long long m = LeftChainBlock(n, limit, levels);
  std::vector<uint32_t> killer = MiddlePivotKiller(uint32_t(m));

  EntryList list;
  ScriptedConsole con;
  std::vector<double> times;
  for (int rep = 0; rep < reps; ++rep) {
    RunState run(list);
    Prepare(run, "adv");
    for (long long p = 1; p <= n; ++p) {
      uint32_t rank = p <= m ? killer[size_t(p)] : uint32_t(p);
      list.Store(int32_t(p), record(by_rank[rank - 1]));
    }
    run.N = int32_t(n);
    auto t0 = Clock::now();
    SIRALAMA(con, run, run.B, 1, run.N);
    times.push_back(Since(t0));
    for (long long p = 1; p <= n; ++p)
      if (!(list[int32_t(p)] == record(by_rank[size_t(p - 1)])))
        throw std::runtime_error("the adversarial order did not come out sorted");
  }
  return {double(n), double(m), double(levels + m - 1), Median(times)};
}

// ---------------------------------------------------------------------------
// Figures.

struct EditionFigures {
  bool ran = false;
  long long N = 0;
  long long consumed = 0;  // input bytes the reading took in
  double read = -1, read_warm = -1, sort = -1, write = -1;
  double read_cpu = -1, sort_cpu = -1, write_cpu = -1;
  long long huge = -1;  // list bytes in huge pages after the reading
  long long stage_rss = 0;
  double whole = -1, whole_cpu = -1;
  long long whole_rss = 0;
};

struct EditionSamples {
  std::vector<double> read, warm, sort, write, whole, whole_cpu;
  std::vector<double> read_cpu, sort_cpu, write_cpu;
};

struct CorpusFigures {
  EditionFigures cur, old;
  double wc = -1, sort1 = -1, sortp = -1, pipe = -1;
};

// One repetition of the stages, in a child of its own.
void StageRep(const Corpus& c, bool current, bool dump, EditionFigures& f, EditionSamples& s) {
  ChildResult r = RunChild([&] { return StageWork(c, current, dump); });
  if (!r.ok || r.values.size() < 10) {
    s.read.push_back(-1);
    return;
  }
  f.N = (long long)r.values[0];
  s.read.push_back(r.values[1]);
  s.warm.push_back(r.values[2]);
  s.sort.push_back(r.values[3]);
  s.write.push_back(r.values[4]);
  f.consumed = (long long)r.values[5];
  s.read_cpu.push_back(r.values[6]);
  s.sort_cpu.push_back(r.values[7]);
  s.write_cpu.push_back(r.values[8]);
  f.huge = std::max(f.huge, (long long)r.values[9]);
  f.stage_rss = std::max(f.stage_rss, r.max_rss);
}

void WholeRep(const Corpus& c, bool current, EditionFigures& f, EditionSamples& s) {
  ChildResult r = RunChild([&] { return WholeWork(c, current); });
  if (!r.ok || r.values.size() < 2) {
    s.whole.push_back(-1);
    return;
  }
  s.whole.push_back(r.values[1]);
  s.whole_cpu.push_back(r.cpu);
  f.whole_rss = std::max(f.whole_rss, r.max_rss);
}

void Summarise(const EditionSamples& s, EditionFigures& f) {
  f.read = Median(s.read);
  f.read_warm = Median(s.warm);
  f.sort = Median(s.sort);
  f.write = Median(s.write);
  f.read_cpu = Median(s.read_cpu);
  f.sort_cpu = Median(s.sort_cpu);
  f.write_cpu = Median(s.write_cpu);
  f.whole = Median(s.whole);
  f.whole_cpu = Median(s.whole_cpu);
}

// Every repetition runs each measurement once, kelimora's and the peers'
// in turn, so that other work on the machine weighs on both alike.
void MeasureCorpus(const Corpus& c, CorpusFigures& f) {
  const std::string in = "'" + c.path() + "'";
  const std::string rec = "'" + c.records_path() + "'";
  EditionSamples cur, old;
  std::vector<double> wc, sort1, sortp, pipe;
  f.cur.ran = c.current;
  f.old.ran = c.earlier;
  for (int rep = 0; rep < c.reps; ++rep) {
    std::fprintf(stderr, "  %s: round %d of %d   \r", c.name.c_str(), rep + 1, c.reps);
    if (c.current) {
      StageRep(c, true, rep == 0, f.cur, cur);
      WholeRep(c, true, f.cur, cur);
    }
    if (c.earlier) {
      StageRep(c, false, false, f.old, old);
      WholeRep(c, false, f.old, old);
    }
    wc.push_back(TimeShell("LC_ALL=C wc -w < " + in + " > /dev/null"));
    if (c.current) {
      sort1.push_back(TimeShell("LC_ALL=C sort --parallel=1 " + rec + " > /dev/null"));
      sortp.push_back(TimeShell("LC_ALL=C sort " + rec + " > /dev/null"));
    }
    if (c.earlier) {
      pipe.push_back(TimeShell("export LC_ALL=C; tr -s ' \\t\\r' '\\n' < " + in +
                               " | sort | uniq -c > /dev/null"));
    }
  }
  Summarise(cur, f.cur);
  Summarise(old, f.old);
  f.wc = Median(wc);
  f.sort1 = Median(sort1);
  f.sortp = Median(sortp);
  f.pipe = Median(pipe);
  std::fprintf(stderr, "%60s\r", "");
}

struct Adversarial {
  bool ran = false;
  long long n = 0, block = 0, depth = 0;
  double seconds = -1;
  int reps = 0;
};

struct TerminalFigures {
  std::string note;  // why it was not measured
  long long lines = 0;
  long long bytes = -1;
  double seconds = -1;
};

std::string ProgramPath(const std::string& given) {
  if (!given.empty()) return given;
#ifdef KELIMORA_PROGRAM
  if (::access(KELIMORA_PROGRAM, X_OK) == 0) return KELIMORA_PROGRAM;
#endif
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto p = self.parent_path().parent_path() / "kelimora";
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

// A whole run of the real program on `lines` short lines, keys from a file,
// the terminal output into a file whose size is the figure.
TerminalFigures MeasureTerminal(TurkishText& text, long long lines, const std::string& program) {
  TerminalFigures f;
  f.lines = lines;
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) {
    f.note = "kelimora program not built: skipped";
    return f;
  }
  Progress("  terminal: %s\r", "short lines");
  text.WriteShortLines("kisa.txt", lines);
  {
    std::ofstream keys("kisa.keys", std::ios::binary);
    keys << "kisa\re" << "x";
  }
  std::fflush(stdout);
  std::fflush(stderr);
  auto t0 = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    int in = ::open("kisa.keys", O_RDONLY);
    int out = ::open("kisa.screen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open("kisa.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  g_child = pid;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait failed");
    CheckInterrupted();
  }
  g_child = -1;
  f.seconds = Since(t0);
  CheckInterrupted();
  struct stat st;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::stat("kisa.screen", &st) != 0 ||
      ::access("kisaDizin.txt", F_OK) != 0) {
    f.note = "the run of " + program + " failed (exit " +
             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return f;
  }
  f.bytes = (long long)st.st_size;
  for (const char* name : {"kisa.txt", "kisa.screen", "kisaDizin.txt"}) ::unlink(name);
  return f;
}

// ---------------------------------------------------------------------------
// Printing.

std::string Fixed(double x, int decimals, int width) {
  char b[64];
  if (x < 0) {
    std::snprintf(b, sizeof b, "%*s", width, "-");
  } else {
    std::snprintf(b, sizeof b, "%*.*f", width, decimals, x);
  }
  return b;
}

std::string Rate(double amount, double seconds, int width) {
  return Fixed(seconds > 0 ? amount / seconds : -1, 1, width);
}

std::string Ratio(double a, double b) {
  return Fixed(a > 0 && b > 0 ? a / b : -1, 2, 6);
}

std::string Count(long long n) {
  const std::string digits = std::to_string(n);
  std::string s;
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && digits[k - 1] != '-' && (digits.size() - k) % 3 == 0) s += ',';
    s += digits[k];
  }
  return s;
}

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  double a = -1, b = -1, c = -1;
  f >> a >> b >> c;
  char s[64];
  std::snprintf(s, sizeof s, "%.2f %.2f %.2f", a, b, c);
  return s;
}

void PrintMachine() {
  std::string cpu = "unknown";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::string thp = "unknown";
  std::ifstream t("/sys/kernel/mm/transparent_hugepage/enabled");
  std::getline(t, thp);
  std::printf("machine: %ld cpus, %s; transparent huge pages: %s\n", sysconf(_SC_NPROCESSORS_ONLN),
              cpu.c_str(), thp.c_str());
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
}

struct Target {
  std::string what;
  double measured, limit;  // ratio or bytes: measured <= limit passes
  std::string detail;
};

void PrintTarget(const Target& t) {
  const char* verdict = t.measured < 0 ? "----" : t.measured <= t.limit ? "PASS" : "MISS";
  std::printf("  [%s] %-58s %s\n", verdict, t.what.c_str(), t.detail.c_str());
}

// ---------------------------------------------------------------------------

struct Options {
  bool quick = false;
  bool keep = false;
  uint64_t seed = 1254;
  std::string dir;
  std::string program;
};

void Usage() {
  std::fprintf(stderr,
               "usage: kelimora-bench [--quick] [--seed N] [--dir FOLDER] [--keep] "
               "[--program PATH]\n"
               "  --quick        small texts only: a smoke run of a few seconds\n"
               "  --seed N       seed of the generated texts (default 1254)\n"
               "  --dir FOLDER   where the temporary folder goes (default: the system's)\n"
               "  --keep         keep the generated texts and outputs\n"
               "  --program PATH the kelimora program for the terminal figure\n");
}

int Main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--quick") {
      o.quick = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else if (a == "--seed" && i + 1 < argc) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--dir" && i + 1 < argc) {
      o.dir = argv[++i];
    } else if (a == "--program" && i + 1 < argc) {
      o.program = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  const std::string program = ProgramPath(o.program);

  std::string base = o.dir.empty() ? std::filesystem::temp_directory_path().string() : o.dir;
  std::string pattern = base + "/kelimora-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "kelimora-bench: cannot make a folder in %s\n", base.c_str());
    return 1;
  }
  g_folder = pattern;
  std::filesystem::current_path(g_folder);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;  // no SA_RESTART: waits return to look at the flag
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);

  std::vector<Corpus> corpora;
  if (o.quick) {
    corpora = {{"k10k", 10'000, false, true, true, 5, {}},
               {"k100k", 100'000, false, true, true, 3, {}}};
  } else {
    corpora = {{"k10k", 10'000, false, true, true, 9, {}},
               {"k100k", 100'000, false, true, true, 5, {}},
               {"k1m", 1'000'000, false, true, true, 3, {}},
               {"k5m", 5'000'000, false, true, false, 3, {}},
               {"e5m", 5'000'000, true, false, true, 3, {}},
               {"k6m", 6'000'000, false, true, true, 3, {}}};
  }
  // The text of the targets: 5,000,000 records for the current edition,
  // 5,000,000 words for the earlier one (every token is a word there).
  const std::string big_cur = o.quick ? "k100k" : "k5m";
  const std::string big_old = o.quick ? "k100k" : "e5m";
  const long long adversarial_n = o.quick ? 100'000 : EntryList::kSlots;
  const long long adversarial_limit = o.quick ? 8'000 : 40'000;
  const int adversarial_reps = 3;
  const long long terminal_lines = EntryList::kSlots;

  std::printf("kelimora-bench%s: seed %llu, folder %s\n", o.quick ? " --quick" : "",
              (unsigned long long)o.seed, g_folder.c_str());
  PrintMachine();
  std::fflush(stdout);

  auto t_start = Clock::now();
  // Texts. One seed for all: a smaller text is the beginning of a larger.
  auto t_gen = Clock::now();
  for (Corpus& c : corpora) {
    Progress("  generating %s\r", c.path());
    TurkishText text(o.seed);
    c.stats = text.Write(c.path(), c.target, c.count_tokens);
  }
  double gen_seconds = Since(t_gen);

  std::vector<CorpusFigures> figs(corpora.size());
  for (size_t k = 0; k < corpora.size(); ++k) {
    const Corpus& c = corpora[k];
    MeasureCorpus(c, figs[k]);
    if (!o.keep) {
      ::unlink(c.records_path().c_str());
      for (const std::string& out : {c.name + "Dizin.txt", c.name + "Sorun.txt"})
        ::unlink(out.c_str());
    }
  }

  Adversarial adv;
  {
    Progress("  %s\r", "adversarial order");
    ChildResult r = RunChild(
        [&] { return AdversarialWork(adversarial_n, adversarial_limit, o.seed, adversarial_reps); });
    adv.ran = r.ok && r.values.size() >= 4;
    if (adv.ran) {
      adv.n = (long long)r.values[0];
      adv.block = (long long)r.values[1];
      adv.depth = (long long)r.values[2];
      adv.seconds = r.values[3];
      adv.reps = adversarial_reps;
    }
    std::fprintf(stderr, "%60s\r", "");
  }

  TerminalFigures term;
  if (o.quick) {
    term.note = "not measured by --quick (the real program pauses 6 s on its banner)";
  } else {
    TurkishText text(o.seed);
    term = MeasureTerminal(text, terminal_lines, program);
    std::fprintf(stderr, "%60s\r", "");
  }

  // ---- the tables
  std::printf("\nTexts (Windows-1254, CR LF; generated in %.1f s)\n", gen_seconds);
  std::printf("  %-6s %11s %11s %9s %9s\n", "text", "words", "tokens", "lines", "MB");
  for (const Corpus& c : corpora)
    std::printf("  %-6s %11s %11s %9s %9.1f\n", c.name.c_str(), Count(c.stats.words).c_str(),
                Count(c.stats.tokens).c_str(), Count(c.stats.lines).c_str(), c.stats.bytes / 1e6);
  std::printf("  words: tokens after the line's reference (records of kelimora); tokens: all\n"
              "  (records of kelimora-2.1a). The list holds 5,000,000 records: k6m fills it.\n");

  std::printf("\nStages, in-process through the scripted console (median; MB/s of input read)\n");
  std::printf("  %-6s %-4s %10s | %6s %6s %6s %6s | %6s | %6s %6s %6s | %6s %6s %6s | %7s %7s\n",
              "text", "ed.", "records", "read", "cpu", "MB/s", "Mrec/s", "warm", "sort", "cpu",
              "Mrec/s", "write", "cpu", "Mrec/s", "RSS MiB", "THP MiB");
  auto stage_row = [&](const Corpus& c, const EditionFigures& f, const char* ed) {
    if (!f.ran) return;
    std::printf("  %-6s %-4s %10s | %s %s %s %s | %s | %s %s %s | %s %s %s | %s %s\n",
                c.name.c_str(), ed, Count(f.N).c_str(), Fixed(f.read, 3, 6).c_str(),
                Fixed(f.read_cpu, 3, 6).c_str(), Rate(f.consumed / 1e6, f.read, 6).c_str(),
                Rate(f.N / 1e6, f.read, 6).c_str(), Fixed(f.read_warm, 3, 6).c_str(),
                Fixed(f.sort, 3, 6).c_str(), Fixed(f.sort_cpu, 3, 6).c_str(),
                Rate(f.N / 1e6, f.sort, 6).c_str(), Fixed(f.write, 3, 6).c_str(),
                Fixed(f.write_cpu, 3, 6).c_str(), Rate(f.N / 1e6, f.write, 6).c_str(),
                Fixed(f.stage_rss / kMiB, 1, 7).c_str(), Fixed(f.huge / kMiB, 1, 7).c_str());
  };
  for (size_t k = 0; k < corpora.size(); ++k) {
    stage_row(corpora[k], figs[k].cur, "cur");
    stage_row(corpora[k], figs[k].old, "2.1a");
  }
  std::printf(
      "  Seconds of wall time, and of processor time (cpu) of the stage. read: into a fresh\n"
      "  list, paged in as it fills (as in a run); warm: the same reading again into the list\n"
      "  already paged in. RSS: peak of the process that ran the four; THP: the process's\n"
      "  memory in transparent huge pages after the first reading.\n");

  std::printf("\nWhole runs through the scripted console, no banner pause (median)\n");
  std::printf("  %-6s %-4s %10s | %7s %7s %7s %6s | %8s %7s %9s\n", "text", "ed.", "records",
              "whole s", "cpu s", "MB/s", "Mrec/s", "RSS MiB", "B/rec", "limit MiB");
  auto whole_row = [&](const Corpus& c, const EditionFigures& f, const char* ed) {
    if (!f.ran) return;
    double limit = double(kRecordBytes * f.N + kMemorySlack);
    std::printf("  %-6s %-4s %10s | %s %s %s %s | %s %s %s\n", c.name.c_str(), ed,
                Count(f.N).c_str(), Fixed(f.whole, 3, 7).c_str(), Fixed(f.whole_cpu, 3, 7).c_str(),
                Rate(f.consumed / 1e6, f.whole, 7).c_str(), Rate(f.N / 1e6, f.whole, 6).c_str(),
                Fixed(f.whole_rss / kMiB, 1, 8).c_str(),
                Fixed(f.N > 0 ? double(f.whole_rss) / double(f.N) : -1, 0, 7).c_str(),
                Fixed(limit / kMiB, 1, 9).c_str());
  };
  for (size_t k = 0; k < corpora.size(); ++k) {
    whole_row(corpora[k], figs[k].cur, "cur");
    whole_row(corpora[k], figs[k].old, "2.1a");
  }
  std::printf("  whole: wall time of the run; cpu: processor time of its process, set-up and exit\n"
              "  included (well above whole: other work on the machine took turns with it).\n"
              "  RSS: peak resident memory of the run's process; limit: 121 B/record + 64 MiB.\n");

  std::printf("\nPeers on the same data (median wall time, s) and ratios (kelimora / peer)\n");
  std::printf("  %-6s %7s %7s | %7s %7s %7s %7s %7s | %7s %7s\n", "text", "wc -w", "read/wc",
              "sort-p1", "sort", "stg/p1", "stg/srt", "run/p1", "tr|s|u", "2.1a/tsu");
  for (size_t k = 0; k < corpora.size(); ++k) {
    const CorpusFigures& f = figs[k];
    const EditionFigures& main = f.cur.ran ? f.cur : f.old;
    std::printf("  %-6s %s %s | %s %s %s %s %s | %s %s\n", corpora[k].name.c_str(),
                Fixed(f.wc, 3, 7).c_str(), Ratio(main.read, f.wc).c_str(),
                Fixed(f.sort1, 3, 7).c_str(), Fixed(f.sortp, 3, 7).c_str(),
                Ratio(f.cur.sort, f.sort1).c_str(), Ratio(f.cur.sort, f.sortp).c_str(),
                Ratio(f.cur.whole, f.sort1).c_str(), Fixed(f.pipe, 3, 7).c_str(),
                Ratio(f.old.whole, f.pipe).c_str());
  }
  std::printf(
      "  wc -w: LC_ALL=C wc -w on the text, against the reading stage (kelimora's where it ran).\n"
      "  sort-p1 / sort: LC_ALL=C sort --parallel=1 / as it comes, on kelimora's records one per\n"
      "  line, output to /dev/null; stg: the sort stage; run: kelimora's whole run.\n"
      "  tr|s|u: tr -s ' \\t\\r' '\\n' | sort | uniq -c (C locale) on the text, against\n"
      "  kelimora-2.1a's whole run.\n");

  std::printf("\nAdversarial order for the middle pivot\n");
  if (adv.ran) {
    std::printf("  %s records; slots 1..%s in an order that puts the largest record in the middle\n"
                "  of every part, so the left chain is %s calls deep; sort %.3f s (median of %d),\n"
                "  result checked record by record.\n",
                Count(adv.n).c_str(), Count(adv.block).c_str(), Count(adv.depth).c_str(),
                adv.seconds, adv.reps);
  } else {
    std::printf("  FAILED: the sort crashed or left the records out of order\n");
  }

  std::printf("\nTerminal output of a whole run of kelimora on %s short lines\n",
              Count(terminal_lines).c_str());
  if (term.bytes >= 0) {
    std::printf("  %s bytes to standard output (%.3f MB); run %.1f s with the 6 s banner pause\n",
                Count(term.bytes).c_str(), term.bytes / 1e6, term.seconds);
  } else {
    std::printf("  %s\n", term.note.c_str());
  }

  // ---- the targets
  auto find = [&](const std::string& name) -> const CorpusFigures* {
    for (size_t k = 0; k < corpora.size(); ++k)
      if (corpora[k].name == name) return &figs[k];
    return nullptr;
  };
  const CorpusFigures& bc = *find(big_cur);
  const CorpusFigures& bo = *find(big_old);
  auto detail = [](double a, double b, const char* an, const char* bn) {
    char s[160];
    std::snprintf(s, sizeof s, "%s %.3f s / %s %.3f s = %.2f", an, a, bn, b,
                  a > 0 && b > 0 ? a / b : -1.0);
    return std::string(s);
  };
  auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
  std::vector<Target> targets;
  const std::string rc = Count(bc.cur.N) + " records";
  targets.push_back({"whole kelimora run <= 0.75 x sort --parallel=1 (" + rc + ")",
                     ratio(bc.cur.whole, bc.sort1), 0.75,
                     detail(bc.cur.whole, bc.sort1, "run", "sort")});
  targets.push_back({"sort stage <= 0.5 x sort --parallel=1 (" + rc + ")",
                     ratio(bc.cur.sort, bc.sort1), 0.5,
                     detail(bc.cur.sort, bc.sort1, "stage", "sort")});
  targets.push_back({"whole kelimora-2.1a run <= 0.5 x tr|sort|uniq -c (" + Count(bo.old.N) +
                         " words)",
                     ratio(bo.old.whole, bo.pipe), 0.5,
                     detail(bo.old.whole, bo.pipe, "run", "pipe")});
  targets.push_back({"reading stage <= 0.5 x wc -w (" + rc + ")", ratio(bc.cur.read, bc.wc), 0.5,
                     detail(bc.cur.read, bc.wc, "read", "wc")});
  {
    double limit = double(kRecordBytes * bc.cur.N + kMemorySlack);
    char s[160];
    std::snprintf(s, sizeof s, "%.1f MiB / limit %.1f MiB", bc.cur.whole_rss / kMiB, limit / kMiB);
    targets.push_back({"peak RSS of a whole run <= 121 B/record + 64 MiB (" + rc + ")",
                       bc.cur.whole_rss > 0 ? double(bc.cur.whole_rss) : -1, limit, s});
  }
  {
    double limit = double(kRecordBytes * bo.old.N + kMemorySlack);
    char s[160];
    std::snprintf(s, sizeof s, "%.1f MiB / limit %.1f MiB", bo.old.whole_rss / kMiB, limit / kMiB);
    targets.push_back({"peak RSS of a kelimora-2.1a run, same limit (" + Count(bo.old.N) + " words)",
                       bo.old.whole_rss > 0 ? double(bo.old.whole_rss) : -1, limit, s});
  }
  {
    char s[160];
    if (term.bytes >= 0) {
      std::snprintf(s, sizeof s, "%s bytes", Count(term.bytes).c_str());
    } else {
      std::snprintf(s, sizeof s, "not measured");
    }
    targets.push_back({"terminal output of a run of " + Count(terminal_lines) + " lines <= 1 MB",
                       double(term.bytes), 1e6, s});
  }
  {
    char s[160];
    std::snprintf(s, sizeof s, "%s deep, %.3f s", Count(adv.depth).c_str(), adv.seconds);
    targets.push_back({"adversarial order of " + Count(adv.n) + " records sorts, no crash",
                       adv.ran ? 0.0 : 1.0, 0.0, s});
  }
  std::printf("\nLoad average at the end: %s (%.0f s in all). A load well above 1 means other work\n"
              "shared the processors and the wall times are too high.\n",
              LoadAverage().c_str(), Since(t_start));
  if (g_failures > 0)
    std::printf("\n%d measured runs FAILED (messages on standard error); their figures show as -.\n",
                g_failures);
  std::printf("\nTargets%s\n", o.quick ? " (--quick: on small texts, indicative only)" : "");
  for (const Target& t : targets) PrintTarget(t);
  std::fflush(stdout);

  if (o.keep) {
    std::fprintf(stderr, "kelimora-bench: texts kept in %s\n", g_folder.c_str());
  } else {
    RemoveFolder();
  }
  return 0;
}

}  // namespace
}  // namespace kelimora::bench

int main(int argc, char** argv) {
  try {
    return kelimora::bench::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelimora-bench: %s\n", e.what());
    kelimora::bench::RemoveFolder();
    return 1;
  }
}
