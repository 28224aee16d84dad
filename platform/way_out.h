// Every way out of the process runs one step first: a normal end (exit),
// std::terminate, an ending signal (Ctrl-C, SIGTERM, SIGHUP) and a fatal
// one (a fault, an abort). After the step a signal is raised again with
// its default action, so the process dies of it and a shell or xargs
// around it sees that (status 128 + the signal), as it would without the
// step. The terminal console gives the terminal back in its step; both
// kinds of run remove their half-written outputs.
//
// On Windows the ending signals are the console's events (Ctrl-C,
// Ctrl-Break, the window closed, logoff, shutdown): after the step the
// process ends with the status Windows gives a process ended by Ctrl-C,
// STATUS_CONTROL_C_EXIT (0xC000013A), which a batch file tells from every
// status of the programs' own; a fault ends it with the fault's code.
#pragma once

#include <cstddef>
#include <thread>
#include <utility>

namespace kelimora::way_out {

// Installs the handlers; `step` runs at most once, possibly inside a
// signal handler, so it must be async-signal-safe.
void Install(void (*step)());
// Puts the handlers that were there before Install back.
void Uninstall();
// Runs the step now, if it has not run yet.
void RunStep();

// Room for a thread's signal mask (a sigset_t where there are signals).
inline constexpr size_t kSignalMaskBytes = 128;

// While it lives, the calling thread takes none of the ending signals;
// threads it starts meanwhile take none either.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  // The calling thread's signal mask as it was.
  alignas(8) unsigned char before_[kSignalMaskBytes];
};

// Starts a thread for work beside the main one. It takes none of the
// ending signals, so they come to the thread that draws the screen: the
// step then runs with nothing else drawing. (A fault is still caught in
// the thread that makes it.) Throws as std::thread does.
template <class F>
std::thread HelperThread(F&& work) {
  EndingSignalsHeld held;
  return std::thread(std::forward<F>(work));
}

}  // namespace kelimora::way_out
