// The command line of both programs: with arguments a program runs as a
// batch, without banner, dialogue or full screen, and says what happened
// in its exit status.
//
//   kelimora [-c | --counts] [--encoding=auto|cp1254|utf-8] [--html] [--suggest] [-q | --quiet] NAME
//   kelimora-2.1a [--encoding=auto|cp1254|utf-8] [--html] [-q | --quiet] NAME
//   kelimora --help | --version
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "stages/pipeline.h"

namespace kelimora {

// Parses the arguments after the program's name. On a usage error returns
// false and sets `error` to the message (without the program's name).
bool ParseOptions(const Edition& edition, const std::vector<std::string>& args, Options& options,
                  std::string& error);

// The text of --help.
std::string HelpText(const Edition& edition);

// The whole batch run: parse, run, report; returns the exit status.
int RunCommandLine(const Edition& edition, int argc, char** argv);

}  // namespace kelimora
