// The current edition's reading loop: the first token of a line whose key
// is not empty is the line's reference; every later token with a non-empty
// key becomes one record, word key, blank, reference key, cut to 120 bytes.
#pragma once

#include "console/console.h"
#include "stages/run_state.h"
#include "text/scan.h"
#include "text/text_reader.h"

namespace kelimora {

// What each input byte becomes in the current edition: TAB and blank
// separate tokens; â î û become a i u; AYAR4 folds; bytes outside the
// allowed set D are dropped.
const ByteClasses& CurrentByteClasses();

void ReadReferencedWords(Console& con, RunState& run, TextReader& in, long long size);

}  // namespace kelimora
