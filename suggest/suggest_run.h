// The marking assistant of a batch run (--suggest): beside the text,
// NAMEOneri.txt, the report on its morpheme marks, and NAMEIsaretli.txt,
// the text with the suggested marks inserted and nothing else changed.
//
// It reads the text on its own (twice, by position, leaving the file's
// place alone) and touches nothing the index uses, so it runs on a thread
// of its own beside the making of the index, and its files are put in
// place only once the index is made.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "output/output_file.h"
#include "platform/files.h"
#include "stages/run_state.h"

namespace kelimora {

class MarkingAssistant {
 public:
  // Begins on the run's text (open, in run.encoding, which is known by
  // now); the file must stay open until Finish.
  MarkingAssistant(const RunState& run, const InputFile& text);
  // Waits for the work; files not put in place are dropped, earlier ones
  // kept.
  ~MarkingAssistant();
  MarkingAssistant(const MarkingAssistant&) = delete;
  MarkingAssistant& operator=(const MarkingAssistant&) = delete;

  // Waits for the work and puts both files in place; a file that cannot
  // be written goes to run.failed. Returns the counts for the standard
  // error: "N inconsistent forms, N suggested marks, N guesses". Throws
  // what the work threw (memory).
  std::string Finish(RunState& run);

 private:
  void Work();

  const InputFile& text_;
  bool utf8_;
  OutputFile::Form form_;
  std::string copy_name_, report_name_;
  OutputFile copy_, report_;
  int error_ = 0;  // of a read that failed
  std::string counts_;
  std::exception_ptr failure_;
  std::thread thread_;
  bool done_ = false;
  // The run ended without asking for the files: the work stops at the
  // next of its steps.
  std::atomic<bool> abandoned_{false};
};

}  // namespace kelimora
