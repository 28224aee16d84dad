#include "platform/way_out.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "platform/posix/signals.h"

namespace kelimora::way_out {
namespace {

static_assert(std::atomic<void (*)()>::is_always_lock_free);

// The step still to run; taken (set to null) by whoever runs it.
std::atomic<void (*)()> g_step{nullptr};

// Signals that end the run: the step, then the signal's default action.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Faults and aborts: the same, on a stack of their own so that they also
// run after a stack overflow; a core dump or the parent still sees them.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                                 SIGQUIT, SIGTRAP, SIGSYS, SIGPIPE};

SavedAction g_previous[std::size(kEndingSignals) + std::size(kFatalSignals)];
size_t g_previous_count = 0;
std::terminate_handler g_previous_terminate = nullptr;

// The handler runs with every signal blocked; the signal raised here is
// delivered with its default action as soon as the handler returns and
// the mask is restored. A fault then recurs at the same instruction and
// ends the process the same way.
void OnSignal(int sig) {
  RunStep();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnTerminate() {
  RunStep();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

void OnExit() { RunStep(); }

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

void Catch(int sig, int flags) { SetHandler(sig, OnSignal, flags, g_previous[g_previous_count++]); }

}  // namespace

void SetHandler(int sig, void (*handler)(int), int flags, SavedAction& saved) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigfillset(&sa.sa_mask);
  saved.signal = sig;
  sigaction(sig, &sa, &saved.action);
}

void RunStep() {
  if (void (*step)() = g_step.exchange(nullptr)) step();
}

void Install(void (*step)()) {
  static char alternate_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alternate_stack;
  ss.ss_size = sizeof(alternate_stack);
  sigaltstack(&ss, nullptr);

  g_step = step;
  g_previous_count = 0;
  for (int sig : kEndingSignals) Catch(sig, 0);
  for (int sig : kFatalSignals) Catch(sig, SA_ONSTACK);
  g_previous_terminate = std::set_terminate(OnTerminate);
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(OnExit) == 0;
}

void Uninstall() {
  for (size_t i = 0; i < g_previous_count; ++i)
    sigaction(g_previous[i].signal, &g_previous[i].action, nullptr);
  g_previous_count = 0;
  std::set_terminate(g_previous_terminate);
  g_step = nullptr;
}

static_assert(sizeof(sigset_t) <= kSignalMaskBytes);

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(before_));
}

EndingSignalsHeld::~EndingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(before_), nullptr);
}

}  // namespace kelimora::way_out
