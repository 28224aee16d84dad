/*
 * Times the two programs as whole commands, and the current edition's reading and writing stages
 * run in-process, for the benchmark report. MeasureCommands repeats every measure `reps` times.
 * Whole processes go through TimeProcess, and in-process stages go through ChildValue and
 * RunChild. It keeps the median of each series and the peak memory of the largest round.
 * PrintCommands prints those figures beside the corpus peers, and CommandTargets turns them into
 * ratios against limits. A measure that failed in a round is recorded as -1, and when nothing ran,
 * only a note is printed and no target is added.
 */
#include "bench/commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "bench/process.h"
#include "base/cp1254.h"
#include "console/scripted_console.h"
#include "entries/batch_sort.h"
#include "apps/current_edition.h"
#include "encodings/encoding.h"
#include "entries/entry_list.h"
#include "output/output_file.h"
#include "stages/run_state.h"
#include "text/text_reader.h"
#include "encodings/utf8_decoder.h"

namespace kelimora::bench {
namespace {

// The same text in UTF-8, beside it.
std::string WriteUtf8Twin(const Corpus& c) {
  // A relative name, so the twin lands in the current folder beside the corpus name.
  const std::string twin = c.name + "-utf8.txt";
  std::ifstream in(c.path(), std::ios::binary);
  std::ofstream out(twin, std::ios::binary | std::ios::trunc);
  // Windows-1254 has one byte per character, so each 1 MiB piece converts on its own wherever the
  // read cut it.
  std::vector<char> buf(1 << 20);
  // The last read stops short at end of file; its gcount bytes are still converted before the loop
  // ends.
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    const std::string utf8 = cp1254::ToUtf8(std::string_view(buf.data(), size_t(in.gcount())));
    out.write(utf8.data(), std::streamsize(utf8.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + twin);
  return twin;
}

// Reads `path` into a list twice (the first pays the page faults), the
// second timed: {seconds}.
std::vector<double> WarmRead(const std::string& path, bool utf8) {
  // The list lives across both passes, so the timed second pass reads into pages the first pass
  // already touched.
  EntryList list;
  ScriptedConsole con;
  double seconds = -1;
  for (int pass = 0; pass < 2; ++pass) {
    RunState run(list);
    run.DOSAD.assign("x");
    // O_CLOEXEC keeps the descriptor out of processes started later in the run.
    const InputFile text(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!text.is_open()) throw std::runtime_error("cannot open " + path);
    const long long size = text.PlainSize();
    Utf8Decoder decoder;
    // The utf8 flag alone chooses whether the reader gets the decoder.
    auto reader = std::make_unique<TextReader>(text, utf8 ? &decoder : nullptr);
    // Only the read call is timed; opening the file and building the reader fall outside.
    auto t0 = Clock::now();
    kCurrentEdition.read(con, run, *reader, size);
    seconds = Since(t0);
  }
  // Only the second pass's time is returned.
  return {seconds};
}

// Reads and sorts the text, then times the writing stage: {seconds}.
std::vector<double> WriteStage(const Corpus& c, bool sync) {
  EntryList list;
  ScriptedConsole con;
  RunState run(list);
  run.DOSAD.assign(c.name);
  run.SAYIM = 1;
  for (int i = 0; i < 49; ++i) run.bar.SAHA.push_back(char(223));
  {
    const InputFile text(::open(c.path().c_str(), O_RDONLY | O_CLOEXEC));
    if (!text.is_open()) throw std::runtime_error("cannot open " + c.path());
    auto reader = std::make_unique<TextReader>(text);
    kCurrentEdition.read(con, run, *reader, c.stats.bytes);
  }
  // Records 1 to run.N are sorted here, untimed, so the writing stage is timed on a sorted list.
  SortRecords(list, 1, run.N);
  // This flag is the only difference between the two write measures, so their gap is the cost of
  // syncing.
  run.durable_outputs = sync;
  auto t0 = Clock::now();
  kCurrentEdition.write(con, run);
  return {Since(t0)};
}

// Times encoding detection alone, and throws when the Windows-1254 corpus is told otherwise, so a
// wrong answer yields no time.
std::vector<double> Detect(const std::string& path) {
  const InputFile text(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!text.is_open()) throw std::runtime_error("cannot open " + path);
  auto t0 = Clock::now();
  const Encoding e = DetectEncoding(text);
  const double t = Since(t0);
  if (e != Encoding::kCp1254) throw std::runtime_error("the Windows-1254 text was told as UTF-8");
  return {t};
}

// The child's first value, or -1 when it failed or returned none.
double ChildValue(const std::function<std::vector<double>()>& work) {
  ChildResult r = RunChild(work);
  return r.ok && !r.values.empty() ? r.values[0] : -1;
}

// Single quotes make the shell take a name with blanks as one argument.
std::string Q(const std::string& s) {
  std::string q;
  q += '\'';
  q += s;
  q += '\'';
  return q;
}

// Counts the first page and each entry directly in the folder, without recursing. Errors land in
// ec instead of throwing, so a missing folder adds nothing to the sum.
long long FolderBytes(const std::string& first_page, const std::string& folder) {
  std::error_code ec;
  long long bytes = (long long)std::filesystem::file_size(first_page, ec);
  for (auto& e : std::filesystem::directory_iterator(folder, ec)) bytes += (long long)e.file_size(ec);
  return bytes;
}

}  // namespace

void MeasureCommands(const Corpus& cur, const Corpus& old, const std::string& program, int reps,
                     CommandFigures& f) {
  // f.ran stays false here, so PrintCommands prints this note and CommandTargets adds no target.
  if (program.empty()) {
    f.note = "not measured: the kelimora program was not found";
    return;
  }
  // The earlier program is looked for in the same folder as the current one.
  const std::string earlier = (std::filesystem::path(program).parent_path() / "kelimora-2.1a").string();
  // Written once before the rounds and removed after them.
  const std::string twin = WriteUtf8Twin(cur);
  std::vector<double> batch, batch_old, read_cp, read_utf8, given, whole_utf8, detect, html, sync, nosync;
  for (int rep = 0; rep < reps; ++rep) {
    std::fprintf(stderr, "  commands: round %d of %d   \r", rep + 1, reps);
    ProcessFigures p = TimeProcess(Q(program) + " -c -q " + Q(cur.name));
    // A round counts only when the process ran and exited with 0; otherwise it is recorded as -1.
    batch.push_back(p.ok && p.status == 0 ? p.wall : -1);
    // Peak memory is the largest over all rounds, not a median.
    f.batch_rss = std::max(f.batch_rss, p.max_rss);
    p = TimeProcess(Q(earlier) + " -q " + Q(old.name));
    batch_old.push_back(p.ok && p.status == 0 ? p.wall : -1);
    f.batch_old_rss = std::max(f.batch_old_rss, p.max_rss);
    read_cp.push_back(ChildValue([&] { return WarmRead(cur.path(), false); }));
    read_utf8.push_back(ChildValue([&] { return WarmRead(twin, true); }));
    // The encoding is given, so this run is the Windows-1254 baseline without detection, which the
    // UTF-8 and detection ratios divide by.
    p = TimeProcess(Q(program) + " -c -q --encoding=cp1254 " + Q(cur.name));
    given.push_back(p.ok && p.status == 0 ? p.wall : -1);
    // Folded, as the Windows-1254 text is: the row weighs the reading of
    // UTF-8 alone (the letters row weighs keeping them).
    p = TimeProcess(Q(program) + " -c -q --letters=fold " + Q(twin));
    whole_utf8.push_back(p.ok && p.status == 0 ? p.wall : -1);
    detect.push_back(ChildValue([&] { return Detect(cur.path()); }));
    p = TimeProcess(Q(program) + " --html -c -q " + Q(cur.name));
    html.push_back(p.ok && p.status == 0 ? p.wall : -1);
    f.html_rss = std::max(f.html_rss, p.max_rss);
    // Overwritten each round: the sizes from the last round are kept.
    f.html_bytes = FolderBytes(cur.name + "Dizin.html", cur.name + "Dizin");
    sync.push_back(ChildValue([&] { return WriteStage(cur, true); }));
    nosync.push_back(ChildValue([&] { return WriteStage(cur, false); }));
  }
  // Sixty blanks and a carriage return wipe the progress line from stderr.
  std::fprintf(stderr, "%60s\r", "");
  // Set only after every round has finished, so a throw leaves the figures marked as not run.
  f.ran = true;
  f.batch = Median(batch);
  f.batch_old = Median(batch_old);
  f.read_cp = Median(read_cp);
  f.read_utf8 = Median(read_utf8);
  f.given = Median(given);
  f.whole_utf8 = Median(whole_utf8);
  f.detect = Median(detect);
  f.html = Median(html);
  f.write_sync = Median(sync);
  f.write_nosync = Median(nosync);
  std::error_code ec;
  // Errors are ignored through ec, so outputs that are already missing do not stop the cleanup.
  std::filesystem::remove_all(cur.name + "Dizin", ec);
  std::filesystem::remove(cur.name + "Dizin.html", ec);
  std::filesystem::remove(twin, ec);
}

void PrintCommands(const CommandFigures& f, const CorpusFigures& cur, const CorpusFigures& old) {
  std::printf("\nThe programs as commands (whole processes, s; peers of the same run)\n");
  if (!f.ran) {
    std::printf("  %s\n", f.note.c_str());
    return;
  }
  std::printf("  kelimora -c -q              %s  (sort --parallel=1 %s)  peak %6.1f MiB\n",
              Fixed(f.batch, 3, 7).c_str(), Fixed(cur.sort1, 3, 7).c_str(), f.batch_rss / kMiB);
  std::printf("  kelimora-2.1a -q            %s  (tr|sort|uniq -c %s)  peak %6.1f MiB\n",
              Fixed(f.batch_old, 3, 7).c_str(), Fixed(old.pipe, 3, 7).c_str(), f.batch_old_rss / kMiB);
  std::printf("  --encoding=cp1254 (no telling) %s, telling alone %s, UTF-8 twin %s\n",
              Fixed(f.given, 3, 7).c_str(), Fixed(f.detect, 3, 6).c_str(), Fixed(f.whole_utf8, 3, 7).c_str());
  std::printf("  reading stage, list paged in: Windows-1254 %s, UTF-8 %s\n", Fixed(f.read_cp, 3, 6).c_str(),
              Fixed(f.read_utf8, 3, 6).c_str());
  std::printf("  --html -c -q                %s  (%s bytes of pages)  peak %6.1f MiB\n", Fixed(f.html, 3, 7).c_str(),
              Count(f.html_bytes).c_str(), f.html_rss / kMiB);
  // The sync cost is the difference of the two write times, or -1 when either of them failed.
  std::printf("  writing stage: outputs synced to disk %s, not synced %s (the sync: %s)\n",
              Fixed(f.write_sync, 3, 6).c_str(), Fixed(f.write_nosync, 3, 6).c_str(),
              Fixed(f.write_sync >= 0 && f.write_nosync >= 0 ? f.write_sync - f.write_nosync : -1, 3, 6).c_str());
}

// Each target holds a label, the measured ratio, its limit and a detail text.
void CommandTargets(const CommandFigures& f, const CorpusFigures& cur, const CorpusFigures& old,
                    std::vector<Target>& targets) {
  if (!f.ran) return;
  targets.push_back({"batch kelimora -c <= 0.4 x sort --parallel=1", RatioOf(f.batch, cur.sort1), 0.4,
                     RatioDetail(f.batch, cur.sort1, "run", "sort")});
  targets.push_back({"batch kelimora-2.1a <= 0.3 x tr|sort|uniq -c", RatioOf(f.batch_old, old.pipe), 0.3,
                     RatioDetail(f.batch_old, old.pipe, "run", "pipe")});
  targets.push_back({"reading a UTF-8 text <= 1.3 x the same in Windows-1254", RatioOf(f.read_utf8, f.read_cp), 1.3,
                     RatioDetail(f.read_utf8, f.read_cp, "utf-8", "cp1254")});
  targets.push_back({"whole run of a UTF-8 text <= 1.3 x the same in Windows-1254", RatioOf(f.whole_utf8, f.given),
                     1.3, RatioDetail(f.whole_utf8, f.given, "utf-8", "cp1254")});
  targets.push_back({"telling the encoding <= 0.05 x a whole run (Windows-1254)", RatioOf(f.detect, f.given), 0.05,
                     RatioDetail(f.detect, f.given, "telling", "run")});
  // The HTML run minus the plain batch run is the extra time spent on pages; for example, 1.8 s
  // minus 1.2 s gives 0.6 s, which against a 0.4 s writing stage is a ratio of 1.5, under the
  // limit of 2.
  const double html_extra = f.html >= 0 && f.batch >= 0 ? f.html - f.batch : -1;
  targets.push_back({"writing the HTML <= 2 x writing the plain index", RatioOf(html_extra, cur.cur.write), 2.0,
                     RatioDetail(html_extra, cur.cur.write, "html", "write")});
}

}  // namespace kelimora::bench
