/*
 * Times each conventions option as a whole kelimora process against a plain batch run, then prints
 * the medians and turns each option's median wall time into a ratio target against its base row.
 * MeasureConventions builds a fixed list of shell command lines and runs every command once per
 * round, recording -1 for a run that failed or ended with a status it does not accept.
 * PrintConventions and ConventionTargets read only the rows it fills; when it did not run, the
 * first prints its note and the second adds nothing.
 */
#include "bench/conventions_row.h"

#include <cstdio>
#include <filesystem>

#include "bench/measure.h"
#include "bench/process.h"

namespace kelimora::bench {
namespace {

struct Command {
  std::string label, base, line;
  bool cut_allowed = false;  // the list may fill: status 5 is a complete run too
};

}  // namespace

void MeasureConventions(const Corpus& cur, const Corpus& old, const std::string& program, int reps,
                        ConventionFigures& f) {
  if (program.empty()) {
    f.note = "not measured: the kelimora program was not found";
    return;
  }
  // The earlier edition's program is looked for in the same directory as the kelimora program.
  const std::string earlier = (std::filesystem::path(program).parent_path() / "kelimora-2.1a").string();
  const std::string now = "'" + program + "' -c -q ";
  const std::string then = "'" + earlier + "' -q ";
  // Every path is wrapped in single quotes so that the shell passes it as one argument.
  const std::string text = " '" + cur.name + "'", old_text = " '" + old.name + "'";
  const std::string plain = "kelimora -c -q", plain_old = "kelimora-2.1a -q";
  // A row's base must equal another row's label exactly, since ConventionTargets finds the base by
  // label; rows with an empty base are the references.
  const std::vector<Command> commands = {
      {plain, "", now + text},
      {"  --refs=natural", plain, now + "--refs=natural" + text},
      {"  --line-numbers (" + old.name + ")", plain, now + "--line-numbers" + old_text, true},
      {"  --suffix-marks=.+'", plain, now + "--suffix-marks=.+\\'" + text},
      {"  --beside", plain, now + "--beside" + text},
      {"  --newline=lf", plain, now + "--newline=lf" + text},
      {plain_old + " (" + old.name + ")", "", then + old_text},
      {"  --by-count", plain_old + " (" + old.name + ")", then + "--by-count" + old_text},
  };
  std::vector<std::vector<double>> wall(commands.size()), cpu(commands.size());
  for (int rep = 0; rep < reps; ++rep) {
    for (size_t k = 0; k < commands.size(); ++k) {
      std::fprintf(stderr, "  conventions: round %d of %d, %zu of %zu   \r", rep + 1, reps, k + 1, commands.size());
      const ProcessFigures p = TimeProcess(commands[k].line, Redirect{"", "", "/dev/null"});
      // A run counts only if it ran and exited 0, or exited 5 on a row that allows a cut; any
      // other run is kept as -1 for both wall and cpu.
      const bool complete = p.ok && (p.status == 0 || (commands[k].cut_allowed && p.status == 5));
      wall[k].push_back(complete ? p.wall : -1);
      cpu[k].push_back(complete ? p.cpu : -1);
    }
  }
  // Sixty spaces and a carriage return blank out the progress line.
  std::fprintf(stderr, "%60s\r", "");
  f.ran = true;
  for (size_t k = 0; k < commands.size(); ++k)
    f.rows.push_back({commands[k].label, commands[k].base, Median(wall[k]), Median(cpu[k])});
  // The error_code overload of remove does not throw, so a file that no run left behind is passed
  // over.
  std::error_code ec;
  for (const Corpus* c : {&cur, &old})
    for (const char* ending : {"Dizin.txt", "Sorun.txt", "MBS.txt", "EK.txt"}) std::filesystem::remove(c->name + ending, ec);
}

void PrintConventions(const ConventionFigures& f) {
  std::printf("\nThe conventions options (whole processes, s)\n");
  if (!f.ran) {
    std::printf("  %s\n", f.note.c_str());
    return;
  }
  for (const ConventionFigures::Row& row : f.rows)
    std::printf("  %-36s %s  cpu %s\n", row.label.c_str(), Fixed(row.wall, 3, 7).c_str(), Fixed(row.cpu, 3, 7).c_str());
}

void ConventionTargets(const ConventionFigures& f, std::vector<Target>& targets) {
  if (!f.ran) return;
  for (const ConventionFigures::Row& row : f.rows) {
    // Reference rows have no base and get no target.
    if (row.base.empty()) continue;
    double base = -1;
    // If no label matches, base stays -1; if several match, the last one wins.
    for (const ConventionFigures::Row& b : f.rows)
      if (b.label == row.base) base = b.wall;
    // Drops the indent used in the table, so "  --beside" becomes "--beside".
    std::string option = row.label.substr(row.label.find_first_not_of(' '));
    targets.push_back({option + " <= 1.05 x the run without it", RatioOf(row.wall, base), 1.05,
                       RatioDetail(row.wall, base, "with", "without")});
  }
}

}  // namespace kelimora::bench
