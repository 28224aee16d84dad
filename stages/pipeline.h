// The run driver: banner, the three stages in their fixed order, the
// closing prompt and the wait for a key. Each edition hands in its texts
// and its own reading and writing stages; everything else is shared.
#pragma once

#include <memory>
#include <string_view>

#include "console/console.h"
#include "encodings/encoding.h"
#include "stages/edition.h"
#include "stages/run_state.h"

namespace kelimora {

// The banner (GIRIS): title and credit lines, yellow on cyan, then a fixed
// pause that no key shortens.
void GIRIS(Console& con, const Edition& edition);

// What a run writes after its writing stage, whatever the edition:
// <name>Karakter.txt, or the erasing of an earlier one.
void AfterWriting(RunState& run);

// One whole run; returns the process exit status.
int RunProgram(Console& con, RunState& run, const Edition& edition);

}  // namespace kelimora
