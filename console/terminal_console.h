// The console on a real terminal. It owns the terminal from start-up to
// the end of the run: raw keys (no echo, no line buffering, signals kept),
// the alternate screen, and the way back on every way out (normal end,
// Ctrl-C, SIGTERM, SIGHUP, a fatal error). The picture is the Screen model;
// only cells that changed since the last flush are sent, Windows-1254
// bytes shown as UTF-8 and PC colours as ANSI colours. Keys are decoded
// from the terminal: UTF-8 characters to Windows-1254 bytes, arrows and
// function keys to 0 and their PC key code.
#pragma once

#include <memory>

#include "console/console.h"

namespace kelimora {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output. Standard input
  // need not be a terminal: keys are then the bytes read from it.
  static std::unique_ptr<TerminalConsole> Start();
  // Gives the terminal back: settings, cursor, colours, main screen; keys
  // still pending are discarded.
  ~TerminalConsole() override;

  // A function run on every way out, before the process ends, also from a
  // signal handler (so it must be async-signal-safe): removes half-written
  // output files.
  static void SetCleanup(void (*cleanup)());

  void Flush() override;

 protected:
  bool FetchKeys(int timeout_ms) override;
  void Sleep(int ms) override;
  void Tick() override;

 private:
  TerminalConsole(int width, int height);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelimora
