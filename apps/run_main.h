// The entry point both programs share. Without arguments: the real
// terminal, the run state reserved for the whole run, one interactive run
// of the edition, the terminal given back, and then, on standard error,
// why the run ends with a status other than 0. With arguments: the batch
// run of the command line.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

#include "console/terminal_console.h"
#include "cli/command_line.h"
#include "entries/entry_list.h"
#include "output/output_file.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "stages/pipeline.h"
#include "cli/run_report.h"
#include "stages/run_state.h"

namespace kelimora {

inline int RunMain(const Edition& edition, int argc, char** argv) {
  argv = Utf8Arguments(argc, argv);
  if (argc > 1) return RunCommandLine(edition, argc, argv);
  int status = 1;
  std::string failure;  // a copy: the exception is gone after the catch
  const RunState* finished = nullptr;
  {
    TerminalConsole::SetCleanup(RemoveTemporaryFiles);
    std::unique_ptr<TerminalConsole> con = TerminalConsole::Start();
    try {
      static EntryList list;
      static RunState run(list);
      status = RunProgram(*con, run, edition);
      finished = &run;
    } catch (const std::exception& e) {
      failure = e.what();
      RemoveTemporaryFiles();
    }
  }  // the terminal is given back here, before anything is printed
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", std::string(edition.program).c_str(), failure.c_str());
  if (finished != nullptr && status != 0)
    for (const std::string& line : FailureLines(edition, *finished)) std::fprintf(stderr, "%s\n", line.c_str());
  return status;
}

}  // namespace kelimora
