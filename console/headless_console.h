// The console of a run without a screen (the batch run of the command
// line): the stages draw on the in-memory screen as always, nobody sees
// it, and no key ever comes. Whoever runs the stages may look on at the
// moments a terminal would be brought up to date.
#pragma once

#include <functional>

#include "console/console.h"

namespace kelimora {

class HeadlessConsole : public Console {
 public:
  HeadlessConsole() : Console(80, 25) {}

  // Called where a terminal console would show its picture: every so many
  // screen operations while a stage works, and when a stage asks.
  void OnShow(std::function<void()> f) { on_show_ = std::move(f); }

  void Flush() override {
    if (on_show_) on_show_();
  }

 protected:
  bool FetchKeys(int) override { return false; }
  void Sleep(int) override {}
  void Tick() override { Flush(); }

 private:
  std::function<void()> on_show_;
};

}  // namespace kelimora
