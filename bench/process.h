// Processes for the benchmark: the temporary folder and what interrupts
// the run, measured work in a child process of its own, and whole
// processes (a peer tool, or one of the programs) timed from outside.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kelimora::bench {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0);
// Processor time of this process so far, s.
double CpuNow();

// The temporary folder: made and entered at the start, removed at the end
// or when a signal stops the benchmark (with any child it is waiting for).
// MakeFolder returns false when the folder cannot be made.
bool MakeFolder(const std::string& base);
const std::string& Folder();
void RemoveFolder();
void CheckInterrupted();

// A line of progress on standard error, fmt holding one %s.
void Progress(const char* fmt, const std::string& what);

// Measured runs that failed so far; their figures show as -.
int Failures();

// Work run in a child process of its own (fork), so that it reserves a
// fresh entry list as a real run does, pays its page faults, and has its
// own peak resident memory. The work returns its figures.
struct ChildResult {
  bool ok = false;
  std::vector<double> values;
  long long max_rss = 0;  // bytes
  double cpu = -1;        // user and system time, s
};
ChildResult RunChild(const std::function<std::vector<double>()>& work);

// A whole process timed from outside: `sh -c command`, standard input,
// output and error as given (empty: inherited), waited for. Wall time,
// processor time and peak resident memory are those of the process and
// of the processes it waited for; ok is false when it failed.
struct ProcessFigures {
  bool ok = false;
  int status = -1;  // exit status
  double wall = -1, cpu = -1;
  long long max_rss = 0;  // bytes
};
struct Redirect {
  std::string in, out, err;  // file names; empty: as the benchmark's
};
ProcessFigures TimeProcess(const std::string& command, const Redirect& io = {});

// Wall time of `sh -c command`; negative when it failed.
double TimeShell(const std::string& command);

// The median; negative when there is none or a run failed.
double Median(std::vector<double> v);

}  // namespace kelimora::bench
