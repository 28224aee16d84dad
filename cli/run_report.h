// What a run says outside its screens, as lines of UTF-8 text: why it ends
// with a status other than 0, one line per failure ("kelimora: <what>:
// <reason>", the system's reason where there is one), and its statistics
// with the labels of the index. Both kinds of run print them once the
// terminal, if any, is given back.
#pragma once

#include <string>
#include <vector>

#include "stages/pipeline.h"
#include "stages/run_state.h"

namespace kelimora {

std::vector<std::string> FailureLines(const Edition& edition, const RunState& run);

// The statistics of a complete run, label, TAB, number, as at the end of
// the index (the earlier edition's two totals for it).
std::vector<std::string> StatisticsLines(const Edition& edition, const RunState& run);

// "<program>: <what>: <reason>".
std::string ErrorLine(const Edition& edition, const std::string& what, const std::string& reason);

}  // namespace kelimora
