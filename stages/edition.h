// What makes an edition: its texts, and its own reading and writing
// stages; the run driver (stages/pipeline.h) and the batch run share
// everything else.
#pragma once

#include <memory>
#include <string_view>

#include "console/console.h"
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

}  // namespace kelimora
