// The marking assistant of a batch run (--suggest): beside the text,
// NAMEOneri.txt, the report on its morpheme marks, and NAMEIsaretli.txt,
// the text with the suggested marks inserted and nothing else changed.
#pragma once

#include <string>

#include "platform/files.h"
#include "stages/run_state.h"

namespace kelimora {

// Reads the run's text (open, in run.encoding) twice more and writes both
// files; a file that cannot be written goes to run.failed. Returns the
// counts for the standard error: "N inconsistent forms, N suggested
// marks, N guesses".
std::string SuggestMarks(RunState& run, const InputFile& text);

}  // namespace kelimora
