// A console for tests: keys are fed in by the test, Delay does not sleep
// (it only adds up the time asked for), and every cell of the screen can
// be inspected at any moment.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace kelimora {

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(int width = 80, int height = 25)
      : Console(width, height) {}

  // Queues typed bytes (Windows-1254), in order.
  void Type(std::string_view bytes) { script_ += bytes; }
  // Queues a key without a character: byte 0, then its PC key code.
  void TypeExtended(uint8_t code) {
    script_ += '\0';
    script_ += char(code);
  }
  // Called whenever the program waits for a key and the script has run
  // out; it may inspect the screen and Type more. When it types nothing,
  // the key source has ended.
  void OnWait(std::function<void(ScriptedConsole&)> f) { on_wait_ = std::move(f); }

  long delayed_ms() const { return delayed_ms_; }
  // Records every glyph written from now on (position, byte, attribute).
  void Trace(std::vector<Screen::Glyph>* trace) { mutable_screen().Trace(trace); }
  // Keys typed but not yet read by the program.
  size_t keys_left() const { return script_.size() - next_ + queued_keys(); }

 protected:
  bool FetchKeys(int) override {
    if (next_ == script_.size() && on_wait_) on_wait_(*this);
    if (next_ == script_.size()) return false;
    while (next_ < script_.size()) PushKey(uint8_t(script_[next_++]));
    return true;
  }
  void Sleep(int ms) override { delayed_ms_ += ms; }

 private:
  std::string script_;
  size_t next_ = 0;
  long delayed_ms_ = 0;
  std::function<void(ScriptedConsole&)> on_wait_;
};

}  // namespace kelimora
