/*
 * Prints the benchmark's result tables and gathers its targets from one Results. corpora and figs
 * are parallel vectors, with text k's figures at figs[k], and Find maps a text's name to its
 * figures. PrintTables goes section by section: texts, stages, whole runs, peers, adversarial
 * order and terminal output, then the shapes and the other sections' printers. Targets builds the
 * verdict list in a fixed order from the same figures. Every missing figure is negative, so Fixed,
 * Rate and Ratio print it as "-" and a target with it shows ----.
 */
#include "bench/tables.h"

#include <cstdio>
#include <string>

#include "bench/process.h"
#include "bench/report.h"

namespace kelimora::bench {

// Searches in order and returns the first text with that name; nullptr when none has it.
const CorpusFigures* Results::Find(const std::string& name) const {
  for (size_t k = 0; k < corpora.size(); ++k)
    if (corpora[k].name == name) return &figs[k];
  return nullptr;
}

// The stages of each text, timed alone.
void PrintStages(const Results& r) {
  const std::vector<Corpus>& corpora = r.corpora;
  const std::vector<CorpusFigures>& figs = r.figs;
  std::printf("\nStages, in-process through the scripted console (median; MB/s of input read)\n");
  // Widths match the row's: six columns for seconds and rates and seven for MiB, so the bars line
  // up.
  std::printf("  %-10s %-4s %10s | %6s %6s %6s %6s | %6s | %6s %6s %6s | %6s %6s %6s | %6s %6s | %7s %7s\n",
              "text", "ed.", "records", "read", "cpu", "MB/s", "Mrec/s", "warm", "sort", "cpu",
              "Mrec/s", "write", "cpu", "Mrec/s", "batch", "cpu", "RSS MiB", "THP MiB");
  // An edition that did not run leaves no row.
  auto stage_row = [&](const Corpus& c, const EditionFigures& f, const char* ed) {
    if (!f.ran) return;
    // Rate example: 50,000,000 consumed bytes read in 0.25 s give 50 / 0.25 = 200.0 MB/s; a
    // negative huge, as in its default, stays negative after the division and prints as "-".
    std::printf("  %-10s %-4s %10s | %s %s %s %s | %s | %s %s %s | %s %s %s | %s %s | %s %s\n",
                c.name.c_str(), ed, Count(f.N).c_str(), Fixed(f.read, 3, 6).c_str(),
                Fixed(f.read_cpu, 3, 6).c_str(), Rate(f.consumed / 1e6, f.read, 6).c_str(),
                Rate(f.N / 1e6, f.read, 6).c_str(), Fixed(f.read_warm, 3, 6).c_str(),
                Fixed(f.sort, 3, 6).c_str(), Fixed(f.sort_cpu, 3, 6).c_str(),
                Rate(f.N / 1e6, f.sort, 6).c_str(), Fixed(f.write, 3, 6).c_str(),
                Fixed(f.write_cpu, 3, 6).c_str(), Rate(f.N / 1e6, f.write, 6).c_str(),
                Fixed(f.batch, 3, 6).c_str(), Fixed(f.batch_cpu, 3, 6).c_str(),
                Fixed(f.stage_rss / kMiB, 1, 7).c_str(), Fixed(f.huge / kMiB, 1, 7).c_str());
  };
  for (size_t k = 0; k < corpora.size(); ++k) {
    // The current edition's row comes before the earlier one's for each text.
    stage_row(corpora[k], figs[k].cur, "cur");
    stage_row(corpora[k], figs[k].old, "2.1a");
  }
  std::printf(
      "  Seconds of wall time, and of processor time (cpu) of the stage. read: into a fresh\n"
      "  list, paged in as it fills (as in a run); warm: the same reading again into the list\n"
      "  already paged in. sort: SIRALAMA, the interactive run's sort; batch: SortRecords, the\n"
      "  sort of a run that draws no cells (two threads; cpu counts both), on the same records.\n"
      "  RSS: peak of the process that ran them all; THP: the process's memory in transparent\n"
      "  huge pages after the first reading.\n");
}

void PrintTables(const Results& r) {
  const std::vector<Corpus>& corpora = r.corpora;
  const std::vector<CorpusFigures>& figs = r.figs;
  const Adversarial& adv = r.adv;
  const TerminalFigures& term = r.term;
  std::printf("\nTexts (Windows-1254, CR LF; generated in %.1f s)\n", r.gen_seconds);
  std::printf("  %-10s %11s %11s %9s %9s\n", "text", "words", "tokens", "lines", "MB");
  for (const Corpus& c : corpora)
    std::printf("  %-10s %11s %11s %9s %9.1f\n", c.name.c_str(), Count(c.stats.words).c_str(),
                Count(c.stats.tokens).c_str(), Count(c.stats.lines).c_str(), c.stats.bytes / 1e6);
  std::printf("  words: tokens after the line's reference (records of kelimora); tokens: all\n"
              "  (records of kelimora-2.1a). The list holds 5,000,000 records: k6m fills it.\n");
  // Only texts whose shape is not kTurkish get a label line.
  for (const Corpus& c : corpora)
    if (c.shape != Shape::kTurkish) std::printf("  %-10s %s\n", c.name.c_str(), ShapeLabel(c.shape));

  PrintStages(r);

  std::printf("\nWhole runs through the scripted console, no banner pause (median)\n");
  std::printf("  %-10s %-4s %10s | %7s %7s %7s %6s | %8s %7s %9s\n", "text", "ed.", "records",
              "whole s", "cpu s", "MB/s", "Mrec/s", "RSS MiB", "B/rec", "limit MiB");
  // Follows the same per-edition pattern as stage_row, skipping editions that did not run.
  auto whole_row = [&](const Corpus& c, const EditionFigures& f, const char* ed) {
    if (!f.ran) return;
    // Example: 5,000,000 records give 121 x 5,000,000 + 64 MiB = 672,108,864 bytes, printed as
    // 641.0 MiB.
    double limit = MemoryLimit(f.N);
    // B/rec is peak RSS per record, "-" when N is 0; zero decimals round it.
    std::printf("  %-10s %-4s %10s | %s %s %s %s | %s %s %s\n", c.name.c_str(), ed,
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
  std::printf("  %-10s %7s %7s | %7s %7s %7s %7s %7s | %7s %7s\n", "text", "wc -w", "read/wc",
              "sort-p1", "sort", "stg/p1", "stg/srt", "run/p1", "tr|s|u", "2.1a/tsu");
  for (size_t k = 0; k < corpora.size(); ++k) {
    const CorpusFigures& f = figs[k];
    // The reading ratio uses the current edition where it ran, else the earlier one; the sort and
    // run ratios use the current edition only and print "-" when its figures are missing.
    const EditionFigures& main = f.cur.ran ? f.cur : f.old;
    std::printf("  %-10s %s %s | %s %s %s %s %s | %s %s\n", corpora[k].name.c_str(),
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
  // When adv.ran is false, the failure line prints and no figures do.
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
              Count(r.terminal_lines).c_str());
  // A negative byte count prints the note instead of a size.
  if (term.bytes >= 0) {
    std::printf("  %s bytes to standard output (%.3f MB); run %.1f s with the 6 s banner pause\n",
                Count(term.bytes).c_str(), term.bytes / 1e6, term.seconds);
  } else {
    std::printf("  %s\n", term.note.c_str());
  }

  PrintShapes(r);
  // Relies on r.big_cur and r.big_old naming texts in r.corpora, because Find's results are
  // dereferenced.
  PrintCommands(r.commands, *r.Find(r.big_cur), *r.Find(r.big_old));
  PrintSuggest(r.suggest);
  PrintConventions(r.conventions);
  PrintLetters(r.letters);
}

// Every shape of text against single-threaded sort on the same records.
void PrintShapes(const Results& r) {
  std::printf("\nShapes of text: whole runs of kelimora against sort --parallel=1 on the same records\n");
  std::printf("  %-10s %10s %6s | %7s %7s | %7s %7s %6s | %7s %7s %6s | %8s %8s\n", "text", "records",
              "B/rec", "whole s", "cpu s", "sort-p1", "cpu s", "ratio", "stage", "batch", "b/p1",
              "RSS MiB", "sort MiB");
  for (size_t k = 0; k < r.corpora.size(); ++k) {
    const Corpus& c = r.corpora[k];
    const CorpusFigures& f = r.figs[k];
    // A row for each non-Turkish shape, plus the Turkish text named big_cur, only where the
    // current edition ran; IsShapeRow keeps Targets to the same rows.
    if (!IsShapeRow(r, c) || !f.cur.ran) continue;
    // Example: a 100,000,000-byte text with 5,000,000 records gives 20 B/rec; "-" when N is 0.
    const double per_record = f.cur.N > 0 ? double(c.stats.bytes) / double(f.cur.N) : -1;
    std::printf("  %-10s %10s %s | %s %s | %s %s %s | %s %s %s | %s %s\n", c.name.c_str(),
                Count(f.cur.N).c_str(), Fixed(per_record, 0, 6).c_str(), Fixed(f.cur.whole, 3, 7).c_str(),
                Fixed(f.cur.whole_cpu, 3, 7).c_str(), Fixed(f.sort1, 3, 7).c_str(),
                Fixed(f.sort1_cpu, 3, 7).c_str(), Ratio(f.cur.whole, f.sort1).c_str(),
                Fixed(f.cur.sort, 3, 7).c_str(), Fixed(f.cur.batch, 3, 7).c_str(),
                Ratio(f.cur.batch, f.sort1).c_str(), Fixed(f.cur.whole_rss / kMiB, 1, 8).c_str(),
                Fixed(f.sort1_rss / kMiB, 1, 8).c_str());
  }
  std::printf(
      "  B/rec: bytes of text a record. whole: wall time of kelimora's whole interactive run (no\n"
      "  banner pause), cpu: its processor time; sort-p1: LC_ALL=C sort --parallel=1 on the run's\n"
      "  records, output to /dev/null, in the same rounds; ratio: whole / sort-p1. stage: the\n"
      "  interactive sort stage alone; batch: SortRecords on the same records; b/p1: batch /\n"
      "  sort-p1. RSS: peak resident memory of the whole run; sort MiB: sort's.\n");
}

bool IsShapeRow(const Results& r, const Corpus& c) { return c.shape != Shape::kTurkish || c.name == r.big_cur; }

// Targets come in a fixed order: the four ratios on the big texts, the two memory limits, terminal
// output, adversarial order, two per shape, then those of commands, suggest, conventions and
// letters.
std::vector<Target> Targets(const Results& r) {
  const Adversarial& adv = r.adv;
  const TerminalFigures& term = r.term;
  // The current edition's big-text targets come from bc, and the earlier edition's from bo.
  const CorpusFigures& bc = *r.Find(r.big_cur);
  const CorpusFigures& bo = *r.Find(r.big_old);
  // Short names for the two helpers used in every ratio target.
  auto detail = RatioDetail;
  auto ratio = RatioOf;
  std::vector<Target> targets;
  // rc tags the big text's targets with its record count, e.g. "5,000,000 records".
  const std::string rc = Count(bc.cur.N) + " records";
  // Passes when run / sort is at most 0.75; for example, 1.5 s against 2.5 s gives 0.60, PASS.
  targets.push_back({"whole kelimora run <= 0.75 x sort --parallel=1 (" + rc + ")",
                     ratio(bc.cur.whole, bc.sort1), 0.75,
                     detail(bc.cur.whole, bc.sort1, "run", "sort")});
  targets.push_back({"sort stage <= 0.5 x sort --parallel=1 (" + rc + ")",
                     ratio(bc.cur.sort, bc.sort1), 0.5,
                     detail(bc.cur.sort, bc.sort1, "stage", "sort")});
  // Compares the earlier edition's whole run with the tr | sort | uniq -c pipe on the same text;
  // the count shown is the earlier edition's N, as words.
  targets.push_back({"whole kelimora-2.1a run <= 0.5 x tr|sort|uniq -c (" + Count(bo.old.N) +
                         " words)",
                     ratio(bo.old.whole, bo.pipe), 0.5,
                     detail(bo.old.whole, bo.pipe, "run", "pipe")});
  // The reading stage here is the current edition's cold read, against wc -w.
  targets.push_back({"reading stage <= 0.5 x wc -w (" + rc + ")", ratio(bc.cur.read, bc.wc), 0.5,
                     detail(bc.cur.read, bc.wc, "read", "wc")});
  {
    double limit = MemoryLimit(bc.cur.N);
    char s[160];
    std::snprintf(s, sizeof s, "%.1f MiB / limit %.1f MiB", bc.cur.whole_rss / kMiB, limit / kMiB);
    // A peak of 0 means not measured and becomes -1, so the verdict is ----; otherwise the bytes
    // are compared with MemoryLimit.
    targets.push_back({"peak RSS of a whole run <= 121 B/record + 64 MiB (" + rc + ")",
                       bc.cur.whole_rss > 0 ? double(bc.cur.whole_rss) : -1, limit, s});
  }
  {
    double limit = MemoryLimit(bo.old.N);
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
    // term.bytes is negative when not measured, giving ----; exactly 1,000,000 bytes still passes.
    targets.push_back({"terminal output of a run of " + Count(r.terminal_lines) + " lines <= 1 MB",
                       double(term.bytes), 1e6, s});
  }
  {
    char s[160];
    std::snprintf(s, sizeof s, "%s deep, %.3f s", Count(adv.depth).c_str(), adv.seconds);
    // A measured 0 against a limit of 0 passes and 1 misses, so this target always has a verdict,
    // never ----.
    targets.push_back({"adversarial order of " + Count(adv.n) + " records sorts, no crash",
                       adv.ran ? 0.0 : 1.0, 0.0, s});
  }
  // Every shape: the whole run against single-threaded sort, and its peak.
  for (size_t k = 0; k < r.corpora.size(); ++k) {
    const Corpus& c = r.corpora[k];
    const CorpusFigures& f = r.figs[k];
    if (!IsShapeRow(r, c) || !f.cur.ran) continue;
    // Shape rows use a limit of 0.6, separate from the 0.75 of the big text's run.
    targets.push_back({"shape " + c.name + ": whole run <= 0.6 x sort --parallel=1",
                       ratio(f.cur.whole, f.sort1), 0.6, detail(f.cur.whole, f.sort1, "run", "sort")});
    char s[160];
    const double limit = MemoryLimit(f.cur.N);
    std::snprintf(s, sizeof s, "%.1f MiB / limit %.1f MiB", f.cur.whole_rss / kMiB, limit / kMiB);
    targets.push_back({"shape " + c.name + ": peak RSS <= 121 B/record + 64 MiB",
                       f.cur.whole_rss > 0 ? double(f.cur.whole_rss) : -1, limit, s});
  }
  // Each remaining section appends its own targets after these, in this order.
  CommandTargets(r.commands, bc, bo, targets);
  SuggestTarget(r.suggest, targets);
  ConventionTargets(r.conventions, targets);
  LettersTargets(r.letters, targets);
  return targets;
}

}  // namespace kelimora::bench
