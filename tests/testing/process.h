// Runs a program as a real process, for tests of what a user sees of it:
// its exit status or the signal that ended it, and what it wrote to its
// standard output and error.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kelimora::testing_process {

struct Result {
  bool exited = false;  // ended by exit(), not by a signal
  int status = -1;      // the exit status, when exited
  int signal = 0;       // the signal that ended it, when not
  bool timed_out = false;
  std::string out, err;
};

struct Options {
  std::string folder = ".";   // the working folder
  std::string input;          // standard input (from a file); /dev/null when empty
  int timeout_ms = 60000;     // then SIGKILL, and timed_out
  // Called with the child's pid while it runs (for a test that stops or
  // signals it); the run is then waited for.
  std::function<void(pid_t)> while_running;
};

Result Run(const std::string& program, const std::vector<std::string>& args, const Options& options = {});

// Options of a run in folder, the rest as by default.
inline Options In(const std::string& folder) {
  Options options;
  options.folder = folder;
  return options;
}

// A run of program with args in folder.
inline Result RunIn(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
  return Run(program, args, In(folder));
}

}  // namespace kelimora::testing_process
