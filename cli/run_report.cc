#include "cli/run_report.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "base/cp1254.h"

namespace kelimora {

std::string ErrorLine(const Edition& edition, const std::string& what, const std::string& reason) {
  return std::string(edition.program) + ": " + what + ": " + reason;
}

std::vector<std::string> FailureLines(const Edition& edition, const RunState& run) {
  std::vector<std::string> lines;
  if (run.input_ended)
    lines.push_back(ErrorLine(edition, "standard input", "ended before the question was answered; nothing written"));
  for (const FailedOutputs::Failure& f : run.failed.all()) {
    const std::string reason = f.error != 0 ? FailureReason(f.error) : "unknown error";
    lines.push_back(ErrorLine(edition, cp1254::ToUtf8(f.name),
                              f.in_place ? "written, but its folder could not be synced: " + reason
                                         : "not written, the earlier file kept: " + reason));
  }
  return lines;
}

std::vector<std::string> StatisticsLines(const Edition& edition, const RunState& run) {
  auto line = [](const char* label, long long n) { return std::string(label) + "\t" + std::to_string(n); };
  const RunState::Statistics& st = run.stats;
  if (!edition.asks_count) return {line("Toplam kelime:", run.N), line("Madde başı:", st.head_entries)};
  return {line("Toplam kelime:", run.N), line("Geçerli kelime:", st.valid), line("Geçersiz kelime:", st.invalid),
          line("Alt madde:", st.sub_entries), line("Madde başı:", st.head_entries)};
}

}  // namespace kelimora
