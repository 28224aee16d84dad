#include "platform/way_out.h"

#include <csignal>

#include <atomic>
#include <cstdlib>
#include <exception>

#include "platform/windows/wide.h"

namespace kelimora::way_out {
namespace {

// The status of a process ended by Ctrl-C or by closing its window: what
// Windows gives one without a handler of its own, so that a batch file
// sees the same whether or not the step ran.
constexpr UINT kEndedByConsole = 0xC000013Au;  // STATUS_CONTROL_C_EXIT

static_assert(std::atomic<void (*)()>::is_always_lock_free);

std::atomic<void (*)()> g_step{nullptr};

std::terminate_handler g_previous_terminate = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;
void (*g_previous_abort)(int) = SIG_DFL;
bool g_installed = false;

// The console's output code page as it was before the run made it UTF-8
// (the programs write UTF-8), given back on every way out; 0 when there
// is none to give back.
std::atomic<UINT> g_code_page{0};

void GiveCodePageBack() {
  if (const UINT was = g_code_page.exchange(0)) SetConsoleOutputCP(was);
}

void Finish() {
  RunStep();
  GiveCodePageBack();
}

// Ctrl-C, Ctrl-Break, the window closed, logoff, shutdown. The handler
// runs on a thread of its own that Windows starts for it; the process
// ends here, without the C library's exit handlers, as a signal ends it
// elsewhere (the thread that was drawing may hold their locks).
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      Finish();
      TerminateProcess(GetCurrentProcess(), kEndedByConsole);
      return TRUE;
    default:
      return FALSE;
  }
}

// A fault: the step, then Windows ends the process with the fault's code.
LONG WINAPI OnFault(EXCEPTION_POINTERS*) {
  Finish();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) { Finish(); }

void OnTerminate() {
  Finish();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

void OnExit() { Finish(); }

}  // namespace

void RunStep() {
  if (void (*step)() = g_step.exchange(nullptr)) step();
}

void Install(void (*step)()) {
  g_step = step;
  // Only where the programs write to a console; a pipe or a file gets the
  // bytes as they are.
  DWORD mode;
  if (g_code_page.load() == 0 && (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
                                  GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))) {
    const UINT was = GetConsoleOutputCP();
    if (was != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) g_code_page = was;
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  g_previous_filter = SetUnhandledExceptionFilter(OnFault);
  g_previous_abort = std::signal(SIGABRT, OnAbort);
  g_previous_terminate = std::set_terminate(OnTerminate);
  g_installed = true;
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(OnExit) == 0;
}

// The code page stays UTF-8 until the process ends: what the programs
// print after the run (its failures) is UTF-8 too.
void Uninstall() {
  if (g_installed) {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    SetUnhandledExceptionFilter(g_previous_filter);
    std::signal(SIGABRT, g_previous_abort == SIG_ERR ? SIG_DFL : g_previous_abort);
    std::set_terminate(g_previous_terminate);
    g_installed = false;
  }
  g_step = nullptr;
}

// The console's events come on a thread of Windows' own: nothing to hold.
EndingSignalsHeld::EndingSignalsHeld() {}
EndingSignalsHeld::~EndingSignalsHeld() {}

}  // namespace kelimora::way_out
