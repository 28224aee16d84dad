// Signal handlers set and put back, for the parts of the program that
// take signals of their own (the real terminal: a resize, Ctrl-Z).
#pragma once

#include <signal.h>

namespace kelimora::way_out {

// A signal's handler as it was before a handler was set, to put it back.
struct SavedAction {
  int signal;
  struct sigaction action;
};
// Sets `handler` for `sig` with every signal blocked while it runs, and
// keeps what was there in `saved`.
void SetHandler(int sig, void (*handler)(int), int flags, SavedAction& saved);

}  // namespace kelimora::way_out
