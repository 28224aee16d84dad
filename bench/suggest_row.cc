/*
 * Times the kelimora program as a whole process, with and without --suggest, taking turns between
 * the two in each round. It keeps the medians of wall and processor time and the largest peak
 * memory of each, and turns the ratio into one target. With no program path it only records a
 * note, so printing shows just that note and no target is added.
 */
#include "bench/suggest_row.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bench/measure.h"
#include "bench/process.h"

namespace kelimora::bench {

void MeasureSuggest(const Corpus& cur, const std::string& program, int reps, SuggestFigures& f) {
  if (program.empty()) {
    f.note = "not measured: the kelimora program was not found";
    return;
  }
  // The program path goes in single quotes for sh.
  const std::string run = "'" + program + "' -c -q ";
  std::vector<double> plain, suggest, plain_cpu, suggest_cpu;
  for (int rep = 0; rep < reps; ++rep) {
    std::fprintf(stderr, "  --suggest: round %d of %d   \r", rep + 1, reps);
    ProcessFigures p = TimeProcess(run + "'" + cur.name + "'");
    // A failed round stores -1, which makes the median -1 and the figure "-".
    plain.push_back(p.ok && p.status == 0 ? p.wall : -1);
    plain_cpu.push_back(p.ok && p.status == 0 ? p.cpu : -1);
    f.plain_rss = std::max(f.plain_rss, p.max_rss);
    // Its line of counts goes to standard error: kept out of the tables.
    p = TimeProcess(run + "--suggest '" + cur.name + "'", Redirect{"", "", "/dev/null"});
    suggest.push_back(p.ok && p.status == 0 ? p.wall : -1);
    suggest_cpu.push_back(p.ok && p.status == 0 ? p.cpu : -1);
    f.suggest_rss = std::max(f.suggest_rss, p.max_rss);
  }
  // Blanks the progress line that ended in a carriage return.
  std::fprintf(stderr, "%60s\r", "");
  f.ran = true;
  f.plain = Median(plain);
  f.suggest = Median(suggest);
  f.plain_cpu = Median(plain_cpu);
  f.suggest_cpu = Median(suggest_cpu);
  std::error_code ec;
  // Two files named after the text are removed from the working folder; a missing one only sets
  // ec.
  std::filesystem::remove(cur.name + "Oneri.txt", ec);
  std::filesystem::remove(cur.name + "Isaretli.txt", ec);
}

void PrintSuggest(const SuggestFigures& f) {
  std::printf("\nThe marking assistant (whole processes, s)\n");
  if (!f.ran) {
    std::printf("  %s\n", f.note.c_str());
    return;
  }
  std::printf("  kelimora -c -q              %s  cpu %s  peak %6.1f MiB\n", Fixed(f.plain, 3, 7).c_str(),
              Fixed(f.plain_cpu, 3, 7).c_str(), f.plain_rss / kMiB);
  std::printf("  kelimora -c -q --suggest    %s  cpu %s  peak %6.1f MiB\n", Fixed(f.suggest, 3, 7).c_str(),
              Fixed(f.suggest_cpu, 3, 7).c_str(), f.suggest_rss / kMiB);
}

void SuggestTarget(const SuggestFigures& f, std::vector<Target>& targets) {
  if (!f.ran) return;
  // Missing medians make the ratio negative, shown as ----.
  targets.push_back({"--suggest <= 2 x the run without it", RatioOf(f.suggest, f.plain), 2.0,
                     RatioDetail(f.suggest, f.plain, "suggest", "plain")});
}

}  // namespace kelimora::bench
