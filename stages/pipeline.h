// The run driver: banner, the three stages in their fixed order, the
// closing prompt and the wait for a key. Each edition hands in its texts
// and its own reading and writing stages; everything else is shared.
#pragma once

#include <memory>
#include <string_view>

#include "console/console.h"
#include "encodings/encoding.h"
#include "stages/run_state.h"

namespace kelimora {

class TextReader;
class IndexListener;
struct HtmlSource;

struct Edition {
  std::string_view program;               // the command's name, for messages
  std::string_view title;                 // banner and information screen
  std::string_view closing_prompt;
  // The current edition asks the count question and clears the screen for
  // an information screen that names the input; the earlier one does not.
  bool asks_count;
  // Reading loop: fills B and N from the open text, one cell per line.
  void (*read)(Console&, RunState&, TextReader&, long long size);
  // Writing stage: decodes the sorted list and writes the output files.
  void (*write)(Console&, RunState&);
  // The HTML rendering of what the writing stage writes (the batch run's
  // --html): made after sorting, it looks on while the stage writes.
  std::unique_ptr<IndexListener> (*html)(RunState&, const HtmlSource&);
};

// The banner (GIRIS): title and credit lines, yellow on cyan, then a fixed
// pause that no key shortens.
void GIRIS(Console& con, const Edition& edition);

// Sets how the run reads its text: a UTF-8 text gets its decoder, and the
// outputs of its writing stage are turned into UTF-8.
void TakeEncoding(RunState& run, Encoding encoding);

// What a run writes after its writing stage, whatever the edition:
// <name>Karakter.txt, or the erasing of an earlier one.
void AfterWriting(RunState& run);

// One whole run; returns the process exit status.
int RunProgram(Console& con, RunState& run, const Edition& edition);

}  // namespace kelimora
