// The console the programs draw on and read keys from. All drawing goes to
// the in-memory Screen; a realisation decides how the picture reaches the
// user (a real terminal) or a test (a scripted console) and where keys come
// from. Stages talk only to this interface and never to stdout.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace kelimora {

class Console {
 public:
  // ReadKey's answer once the key source has ended for good (a pipe or
  // file on standard input that has run out, or a test script that did).
  static constexpr int kEndOfInput = -1;
  // Typed bytes that read text takes at most.
  static constexpr int kMaxTextBytes = 254;

  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen operations (positions count from 1).
  void TextColor(int c) { screen_.TextColor(c); }
  void TextBackground(int c) { screen_.TextBackground(c); }
  void ClrScr() { screen_.ClrScr(); Touched(); }
  void GotoXY(int x, int y) { screen_.GotoXY(x, y); }
  void CursorOn() { screen_.SetCursorVisible(true); }
  void CursorOff() { screen_.SetCursorVisible(false); }
  void Write(uint8_t byte) { screen_.Put(byte); Touched(); }
  void Write(std::string_view bytes) { screen_.Write(bytes); Touched(); }
  void WriteLine(std::string_view bytes = {}) {
    screen_.Write(bytes);
    screen_.NewLine();
    Touched();
  }
  void DelLine() { screen_.DelLine(); Touched(); }

  // Keyboard and time.
  // Waits for a key and returns its byte without echo; a key without a
  // character gives 0 and then its key code. kEndOfInput when no key will
  // ever come.
  int ReadKey();
  // Says at once whether a key is waiting; the key stays waiting. The end
  // of the key source counts as a key, so a poll loop always ends.
  bool KeyPressed();
  // Blocks until KeyPressed would say true, without burning the processor.
  void WaitKey();
  void Delay(int ms);
  // Reads one typed line with echo: Backspace removes the last byte, Enter
  // (or the end of the key source) ends it and moves to the next row;
  // at most kMaxTextBytes bytes are taken.
  std::string ReadText();

  const Screen& screen() const { return screen_; }
  // Keys that have arrived and are still waiting to be read.
  size_t queued_keys() const { return keys_.size(); }

  // Brings the user's view up to date (a no-op for a scripted console).
  virtual void Flush() {}

 protected:
  Console(int width, int height) : screen_(width, height) {}

  // Moves newly arrived keys into the queue with PushKey, waiting up to
  // timeout_ms (-1: until something arrives). Returns false once the key
  // source has ended and nothing more will come.
  virtual bool FetchKeys(int timeout_ms) = 0;
  virtual void Sleep(int ms) = 0;
  // Called every so many screen operations while a stage works, so a
  // realisation can show progress without paying for it on every cell.
  virtual void Tick() {}

  void PushKey(uint8_t key) { keys_.push_back(key); }
  Screen& mutable_screen() { return screen_; }

 private:
  void Touched() {
    if ((++ops_ & 0x3FF) == 0) Tick();
  }
  bool Fill(int timeout_ms);

  Screen screen_;
  std::deque<uint8_t> keys_;
  bool ended_ = false;
  uint32_t ops_ = 0;
};

}  // namespace kelimora
