// kelimora-bench: times the stages and whole runs of both editions on
// generated texts of every shape, runs the tools a user would pick instead
// on the same data, and prints the figures with the targets they must
// meet.
//
//   texts.h    the generated texts: running Turkish (corpus.h) and shapes
//   runs.h     the measured work, inside a child process
//   process.h  child processes, and whole processes timed from outside
//   measure.h  rounds of measurements and their medians
//   tables.h   the tables and the targets
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "bench/corpus.h"
#include "bench/measure.h"
#include "bench/process.h"
#include "bench/report.h"
#include "bench/tables.h"
#include "bench/texts.h"
#include "entries/entry_list.h"

namespace kelimora::bench {
namespace {

struct Options {
  bool quick = false;
  bool shapes = false;  // only the shapes of text and their targets
  std::string only;     // with shapes: only this text
  bool keep = false;
  bool letters = false;  // only the letters kept against folded
  bool suggest = false;  // only the marking assistant against the run without it
  uint64_t seed = 1254;
  std::string dir;
  std::string program;
};

void Usage() {
  std::fprintf(stderr,
               "usage: kelimora-bench [--quick] [--shapes [--only TEXT] | --letters | --suggest] [--seed N] [--dir FOLDER] "
               "[--keep] "
               "[--program PATH]\n"
               "  --quick        small texts only: a smoke run of a few seconds\n"
               "  --shapes       only the four shapes of text (k5m and the long records)\n"
               "  --only TEXT    with --shapes: only this one of them (full5m, for one)\n"
               "  --letters      only --letters=keep against --letters=fold on k5m\n"
               "  --suggest      only --suggest against the run without it on k5m, in five rounds\n"
               "  --seed N       seed of the generated texts (default 1254)\n"
               "  --dir FOLDER   where the temporary folder goes (default: the system's)\n"
               "  --keep         keep the generated texts and outputs\n"
               "  --program PATH the kelimora program for the terminal figure\n");
}

// The texts: running Turkish of several sizes, and each shape with as many
// records as the list holds (the running text of that size is k5m).
std::vector<Corpus> Corpora(bool quick, bool shapes) {
  const long long shape_records = quick ? 100'000 : EntryList::kSlots;
  const int shape_reps = 3;
  std::vector<Corpus> corpora;
  if (shapes) {
    corpora = {{quick ? "k100k" : "k5m", Shape::kTurkish, quick ? 100'000 : 5'000'000, false, true, false, 3, {}}};
  } else if (quick) {
    corpora = {{"k10k", Shape::kTurkish, 10'000, false, true, true, 5, {}},
               {"k100k", Shape::kTurkish, 100'000, false, true, true, 3, {}}};
  } else {
    corpora = {{"k10k", Shape::kTurkish, 10'000, false, true, true, 9, {}},
               {"k100k", Shape::kTurkish, 100'000, false, true, true, 5, {}},
               {"k1m", Shape::kTurkish, 1'000'000, false, true, true, 3, {}},
               {"k5m", Shape::kTurkish, 5'000'000, false, true, false, 3, {}},
               {"e5m", Shape::kTurkish, 5'000'000, true, false, true, 3, {}},
               {"k6m", Shape::kTurkish, 6'000'000, false, true, true, 3, {}}};
  }
  const std::string size = quick ? "100k" : "5m";
  corpora.push_back({"full" + size, Shape::kFull, shape_records, false, true, false, shape_reps, {}});
  corpora.push_back({"shared" + size, Shape::kShared, shape_records, false, true, false, shape_reps, {}});
  corpora.push_back({"word" + size, Shape::kOneWord, shape_records, false, true, false, shape_reps, {}});
  return corpora;
}

const Corpus* FindCorpus(const Results& r, const std::string& name) {
  for (const Corpus& c : r.corpora)
    if (c.name == name) return &c;
  throw std::runtime_error("no text " + name);
}

// The end of a run of one row alone: its targets, and the folder gone
// unless kept.
int EndAlone(const std::vector<Target>& targets, const Options& o, Clock::time_point start) {
  std::printf("\nLoad average at the end: %s (%.0f s in all)\n\nTargets\n", LoadAverage().c_str(), Since(start));
  for (const Target& t : targets) PrintTarget(t);
  if (!o.keep) RemoveFolder();
  return 0;
}

int Main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--quick") {
      o.quick = true;
    } else if (a == "--shapes") {
      o.shapes = true;
    } else if (a == "--only" && i + 1 < argc) {
      o.only = argv[++i];
    } else if (a == "--letters") {
      o.letters = true;
    } else if (a == "--suggest") {
      o.suggest = true;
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
  if (!MakeFolder(base)) {
    std::fprintf(stderr, "kelimora-bench: cannot make a folder in %s\n", base.c_str());
    return 1;
  }

  Results r;
  r.quick = o.quick;
  r.corpora = Corpora(o.quick, o.shapes || o.letters || o.suggest);
  if (o.letters || o.suggest) std::erase_if(r.corpora, [](const Corpus& c) { return c.shape != Shape::kTurkish; });
  if (!o.only.empty()) {
    std::erase_if(r.corpora, [&](const Corpus& c) { return c.name != o.only; });
    if (!o.shapes || r.corpora.empty()) {
      Usage();
      return 2;
    }
  }
  // The texts of the targets: 5,000,000 records for the current edition,
  // 5,000,000 words for the earlier one (every token is a word there).
  r.big_cur = !o.only.empty() ? o.only : o.quick ? "k100k" : "k5m";
  r.big_old = o.quick || o.shapes ? r.big_cur : "e5m";
  const long long adversarial_n = o.quick ? 100'000 : EntryList::kSlots;
  const long long adversarial_limit = o.quick ? 8'000 : 40'000;
  const int adversarial_reps = 3;
  r.terminal_lines = EntryList::kSlots;

  std::printf("kelimora-bench%s: seed %llu, folder %s\n", o.quick ? " --quick" : "",
              (unsigned long long)o.seed, Folder().c_str());
  PrintMachine();
  std::fflush(stdout);

  auto t_start = Clock::now();
  // Texts. One seed for all: a smaller running text is the beginning of a
  // larger.
  auto t_gen = Clock::now();
  for (Corpus& c : r.corpora) {
    Progress("  generating %s\r", c.path());
    WriteCorpus(c, o.seed);
  }
  r.gen_seconds = Since(t_gen);

  if (o.letters) {
    MeasureLetters(r.corpora[0], program, 3, r.letters);
    PrintLetters(r.letters);
    std::vector<Target> targets;
    LettersTargets(r.letters, targets);
    return EndAlone(targets, o, t_start);
  }
  if (o.suggest) {
    MeasureSuggest(r.corpora[0], program, 5, r.suggest);
    PrintSuggest(r.suggest);
    std::vector<Target> targets;
    SuggestTarget(r.suggest, targets);
    return EndAlone(targets, o, t_start);
  }

  r.figs.resize(r.corpora.size());
  for (size_t k = 0; k < r.corpora.size(); ++k) {
    const Corpus& c = r.corpora[k];
    MeasureCorpus(c, r.figs[k]);
    if (!o.keep) {
      for (const std::string& file :
           {c.records_path(), c.name + "Dizin.txt", c.name + "Sorun.txt", std::string("MBS.txt"), std::string("EK.txt")})
        ::unlink(file.c_str());
      if (c.shape != Shape::kTurkish) ::unlink(c.path().c_str());  // shapes are large and used once
    }
  }

  if (!o.shapes) {
    MeasureCommands(*FindCorpus(r, r.big_cur), *FindCorpus(r, r.big_old), program, o.quick ? 2 : 3,
                    r.commands);
    MeasureSuggest(*FindCorpus(r, r.big_cur), program, o.quick ? 2 : 3, r.suggest);
    MeasureConventions(*FindCorpus(r, r.big_cur), *FindCorpus(r, r.big_old), program, o.quick ? 2 : 3,
                       r.conventions);
    MeasureLetters(*FindCorpus(r, r.big_cur), program, o.quick ? 2 : 3, r.letters);
    r.adv = MeasureAdversarial(adversarial_n, adversarial_limit, o.seed, adversarial_reps);
    if (o.quick) {
      r.term.note = "not measured by --quick (the real program pauses 6 s on its banner)";
    } else {
      TurkishText text(o.seed);
      r.term = MeasureTerminal(text, r.terminal_lines, program);
      std::fprintf(stderr, "%60s\r", "");
    }
  }

  std::vector<Target> targets;
  if (o.shapes) {
    PrintStages(r);
    PrintShapes(r);
    for (Target& t : Targets(r))
      if (t.what.rfind("shape ", 0) == 0) targets.push_back(std::move(t));
  } else {
    PrintTables(r);
    targets = Targets(r);
  }
  std::printf("\nLoad average at the end: %s (%.0f s in all). A load well above 1 means other work\n"
              "shared the processors and the wall times are too high.\n",
              LoadAverage().c_str(), Since(t_start));
  if (Failures() > 0)
    std::printf("\n%d measured runs FAILED (messages on standard error); their figures show as -.\n",
                Failures());
  std::printf("\nTargets%s\n", o.quick ? " (--quick: on small texts, indicative only)" : "");
  for (const Target& t : targets) PrintTarget(t);
  std::fflush(stdout);

  if (o.keep) {
    std::fprintf(stderr, "kelimora-bench: texts kept in %s\n", Folder().c_str());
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
