/*
 * Gathers the benchmark's timings, each repetition of the stage and whole-run work in a child
 * process through RunChild. Every round's values go into per-edition sample vectors; Summarise
 * turns them into medians, while peak memory keeps the largest seen. MeasureCorpus alternates
 * kelimora's runs with shell tools (wc, sort, a tr|sort|uniq pipeline) round by round. ProgramPath
 * finds the real program, which MeasureTerminal drives from a key file, and MeasureAdversarial
 * runs AdversarialWork once in a child.
 */
#include "bench/measure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/process.h"
#include "bench/runs.h"

namespace kelimora::bench {
namespace {

// One repetition of the stages, in a child of its own.
void StageRep(const Corpus& c, bool current, bool dump, EditionFigures& f, EditionSamples& s) {
  ChildResult r = RunChild([&] { return StageWork(c, current, dump); });
  // A failed child or a short reply puts -1 into the read samples; the other samples have no entry
  // for this round.
  if (!r.ok || r.values.size() < kStageValues) {
    s.read.push_back(-1);
    return;
  }
  const std::vector<double>& v = r.values;
  // Counts rather than times, so the last round's value is kept. The huge count and peak memory
  // keep the largest over all rounds.
  f.N = (long long)v[kRecords];
  s.read.push_back(v[kRead]);
  s.warm.push_back(v[kWarm]);
  s.sort.push_back(v[kSort]);
  s.write.push_back(v[kWrite]);
  f.consumed = (long long)v[kConsumed];
  s.read_cpu.push_back(v[kReadCpu]);
  s.sort_cpu.push_back(v[kSortCpu]);
  s.write_cpu.push_back(v[kWriteCpu]);
  f.huge = std::max(f.huge, (long long)v[kHuge]);
  s.batch.push_back(v[kBatch]);
  s.batch_cpu.push_back(v[kBatchCpu]);
  f.stage_rss = std::max(f.stage_rss, r.max_rss);
}

void WholeRep(const Corpus& c, bool current, EditionFigures& f, EditionSamples& s) {
  ChildResult r = RunChild([&] { return WholeWork(c, current); });
  if (!r.ok || r.values.size() < 2) {
    s.whole.push_back(-1);
    return;
  }
  // Only the second returned value is used, as the wall time. Processor time and peak memory come
  // from RunChild itself.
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
  f.batch = Median(s.batch);
  f.batch_cpu = Median(s.batch_cpu);
}

// A file name for sh -c. (Built by appending: GCC 12 sees a false overlap
// in "'" + name + "'" at -O3.)
std::string Quoted(const std::string& name) {
  std::string q;
  q.reserve(name.size() + 2);
  q += '\'';
  q += name;
  q += '\'';
  return q;
}

}  // namespace

// Every repetition runs each measurement once, kelimora's and the peers'
// in turn, so that other work on the machine weighs on both alike.
void MeasureCorpus(const Corpus& c, CorpusFigures& f) {
  // Quoted because the paths go into shell commands run with sh -c.
  const std::string in = Quoted(c.path());
  const std::string rec = Quoted(c.records_path());
  EditionSamples cur, old;
  std::vector<double> wc, sort1, sort1_cpu, sortp, pipe;
  f.cur.ran = c.current;
  f.old.ran = c.earlier;
  for (int rep = 0; rep < c.reps; ++rep) {
    std::fprintf(stderr, "  %s: round %d of %d   \r", c.name.c_str(), rep + 1, c.reps);
    if (c.current) {
      // Only the first round of the current edition dumps.
      StageRep(c, true, rep == 0, f.cur, cur);
      WholeRep(c, true, f.cur, cur);
    }
    if (c.earlier) {
      StageRep(c, false, false, f.old, old);
      WholeRep(c, false, f.old, old);
    }
    wc.push_back(TimeShell("LC_ALL=C wc -w < " + in + " > /dev/null"));
    if (c.current) {
      // Single-threaded sort runs through TimeProcess so that processor time and peak memory are
      // taken as well; plain sort gives only wall time.
      ProcessFigures p1 = TimeProcess("LC_ALL=C sort --parallel=1 " + rec + " > /dev/null");
      sort1.push_back(p1.ok ? p1.wall : -1);
      sort1_cpu.push_back(p1.ok ? p1.cpu : -1);
      f.sort1_rss = std::max(f.sort1_rss, p1.max_rss);
      sortp.push_back(TimeShell("LC_ALL=C sort " + rec + " > /dev/null"));
    }
    if (c.earlier) {
      // tr squeezes runs of spaces, tabs and CRs into newlines, so the pipeline counts each
      // distinct token.
      pipe.push_back(TimeShell("export LC_ALL=C; tr -s ' \\t\\r' '\\n' < " + in +
                               " | sort | uniq -c > /dev/null"));
    }
  }
  Summarise(cur, f.cur);
  Summarise(old, f.old);
  f.wc = Median(wc);
  f.sort1 = Median(sort1);
  f.sort1_cpu = Median(sort1_cpu);
  f.sortp = Median(sortp);
  f.pipe = Median(pipe);
  std::fprintf(stderr, "%60s\r", "");
}

// Tries in order: the given path, the compiled-in KELIMORA_PROGRAM if executable, then "kelimora"
// one folder above this program's own folder via /proc/self/exe. An empty result makes
// MeasureTerminal skip.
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
  ProcessFigures run = TimeProcess(Quoted(program), {"kisa.keys", "kisa.screen", "kisa.err"});
  f.seconds = run.wall;
  struct stat st;
  // Besides a clean exit, the run must leave the screen file and the kisaDizin.txt it writes from
  // kisa.txt; only then is the screen size recorded.
  if (!run.ok || ::stat("kisa.screen", &st) != 0 || ::access("kisaDizin.txt", F_OK) != 0) {
    f.note = "the run of " + program + " failed (exit " + std::to_string(run.status) + ")";
    return f;
  }
  f.bytes = (long long)st.st_size;
  for (const char* name : {"kisa.txt", "kisa.screen", "kisaDizin.txt"}) ::unlink(name);
  return f;
}

Adversarial MeasureAdversarial(long long n, long long limit, uint64_t seed, int reps) {
  Progress("  %s\r", "adversarial order");
  ChildResult r = RunChild([&] { return AdversarialWork(n, limit, seed, reps); });
  Adversarial adv;
  // The four values come back in the order n, block, depth, seconds; with fewer, ran stays false
  // and the rest keeps its defaults.
  adv.ran = r.ok && r.values.size() >= 4;
  if (adv.ran) {
    adv.n = (long long)r.values[0];
    adv.block = (long long)r.values[1];
    adv.depth = (long long)r.values[2];
    adv.seconds = r.values[3];
    adv.reps = reps;
  }
  std::fprintf(stderr, "%60s\r", "");
  return adv;
}

}  // namespace kelimora::bench
