// The batch run of the command line: the stages of an interactive run
// without banner, dialogue or screen, the same output files byte for
// byte, and a report on the standard streams: the statistics on standard
// output, a progress line and the reasons of a failure on standard error.
#pragma once

#include "cli/options.h"
#include "stages/pipeline.h"

namespace kelimora {

int RunBatch(const Edition& edition, const Options& options);

}  // namespace kelimora
