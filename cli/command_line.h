// The command line of both programs: with arguments a program runs as a
// batch, without banner, dialogue or full screen, and says what happened
// in its exit status.
//
//   kelimora [-c | --counts] [--encoding=auto|cp1254|utf-8] [--html] [-q | --quiet] NAME
//   kelimora-2.1a [--encoding=auto|cp1254|utf-8] [--html] [-q | --quiet] NAME
//   kelimora --help | --version
#pragma once

#include <string>
#include <vector>

#include "stages/pipeline.h"

namespace kelimora {

// Exit statuses of a batch run, the same for both programs. When two
// apply, the lower wins.
enum ExitStatus : int {
  kExitComplete = 0,
  kExitNotWritten = 1,   // an output file could not be written (the earlier one kept)
  kExitUsage = 2,        // unknown option, no name or two, a bad value
  kExitNoInput = 3,      // the input could not be opened or read
  kExitNoWord = 4,       // the text gave no word to file; nothing written
  kExitCut = 5,          // cut at the list's capacity; the outputs cover the words read
};

enum class EncodingChoice { kAuto, kCp1254, kUtf8 };

struct Options {
  enum class Action { kRun, kHelp, kVersion } action = Action::kRun;
  bool counts = false;  // -c: the answer "E" to the count question
  EncodingChoice encoding = EncodingChoice::kAuto;
  bool html = false;
  bool quiet = false;
  std::string name;  // as given: the input, with or without ".txt"
};

// Parses the arguments after the program's name. On a usage error returns
// false and sets `error` to the message (without the program's name).
bool ParseOptions(const Edition& edition, const std::vector<std::string>& args, Options& options,
                  std::string& error);

// The text of --help.
std::string HelpText(const Edition& edition);

// The whole batch run: parse, run, report; returns the exit status.
int RunCommandLine(const Edition& edition, int argc, char** argv);

}  // namespace kelimora
