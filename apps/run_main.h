// The entry point both programs share: the real terminal, the run state
// reserved for the whole run, one run of the edition, and the terminal
// given back before the process ends.
#pragma once

#include <cstdio>
#include <exception>

#include "console/terminal_console.h"
#include "index/entry_list.h"
#include "index/output_file.h"
#include "index/pipeline.h"
#include "index/run_state.h"

namespace kelimora {

inline int RunMain(const Edition& edition) {
  int status = 1;
  const char* failure = nullptr;
  {
    TerminalConsole::SetCleanup(RemoveTemporaryFiles);
    std::unique_ptr<TerminalConsole> con = TerminalConsole::Start();
    try {
      static EntryList list;
      static RunState run(list);
      status = RunProgram(*con, run, edition);
    } catch (const std::exception& e) {
      failure = e.what();
      RemoveTemporaryFiles();
    }
  }  // the terminal is given back here, before anything is printed
  if (failure != nullptr) std::fprintf(stderr, "kelimora: %s\n", failure);
  return status;
}

}  // namespace kelimora
