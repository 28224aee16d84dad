/*
 * Builds the lines of UTF-8 text a run prints outside its screens. ErrorLine joins the program's
 * name, what failed and why. FailureLines puts the line for ended standard input first, then one
 * line per failed output. StatisticsLines pairs each label with its count, separated by a TAB.
 */
#include "cli/run_report.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "base/cp1254.h"
#include "base/texts.h"

namespace kelimora {

std::string ErrorLine(const Edition& edition, const std::string& what, const std::string& reason) {
  return std::string(edition.program) + ": " + what + ": " + reason;
}

std::vector<std::string> FailureLines(const Edition& edition, const RunState& run) {
  std::vector<std::string> lines;
  if (run.input_ended)
    lines.push_back(ErrorLine(edition, "standard input", "ended before the question was answered; nothing written"));
  for (const FailedOutputs::Failure& f : run.failed.all()) {
    // An error code of 0 carries no system reason, so it is reported as "unknown error".
    const std::string reason = f.error != 0 ? FailureReason(f.error) : "unknown error";
    lines.push_back(ErrorLine(edition, cp1254::ToUtf8(f.name),
                              f.in_place ? "written, but its folder could not be synced: " + reason
                                         : "not written, the earlier file kept: " + reason));
  }
  return lines;
}

std::vector<std::string> StatisticsLines(const Edition& edition, const RunState& run) {
  // In UTF-8, as the terminal and scripts read them.
  auto line = [](std::string_view label, long long n) { return cp1254::ToUtf8(label) + "\t" + std::to_string(n); };
  const RunState::Statistics& st = run.stats;
  using namespace texts;
  // An edition that does not ask the count question reports only the total and the head entries;
  // the other edition reports five lines.
  if (!edition.asks_count) return {line(kTotalLabel, run.N), line(kHeadLabel, st.head_entries)};
  return {line(kTotalLabel, run.N), line(kValidLabel, st.valid), line(kInvalidLabel, st.invalid),
          line(kSubEntryLabel, st.sub_entries), line(kHeadLabel, st.head_entries)};
}

}  // namespace kelimora
