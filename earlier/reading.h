// The earlier edition's reading loop: every token of a line is a word and
// becomes one record, its sort key alone, cut to 120 bytes. Bytes outside
// the allowed set are dropped before folding and neither join nor end a
// word.
#pragma once

#include "console/console.h"
#include "stages/reading.h"
#include "stages/run_state.h"
#include "text/scan.h"
#include "text/text_reader.h"

namespace kelimora {

const ByteClasses& EarlierByteClasses();

void ReadWords(Console& con, RunState& run, TextReader& in, long long size);

}  // namespace kelimora
