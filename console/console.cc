/*
 * Keys wait in a queue that FetchKeys fills. Every reading call flushes the picture first, so the
 * user sees the screen before any wait. Once FetchKeys reports that the key source has ended,
 * ended_ stays set and no further fetch is tried.
 */
#include "console/console.h"

namespace kelimora {

bool Console::Fill(int timeout_ms) {
  if (!keys_.empty()) return true;
  if (!ended_ && !FetchKeys(timeout_ms)) ended_ = true;
  return !keys_.empty();
}

int Console::ReadKey() {
  Flush();
  while (!Fill(-1)) {
    if (ended_) return kEndOfInput;
  }
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool Console::KeyPressed() {
  Flush();
  return Fill(0) || ended_;
}

void Console::WaitKey() {
  Flush();
  while (!Fill(-1) && !ended_) {
  }
}

void Console::Delay(int ms) {
  Flush();
  Sleep(ms);
}

std::string Console::ReadText() {
  std::string text;
  for (;;) {
    int key = ReadKey();
    if (key == kEndOfInput || key == 13) break;
    if (key == 0) {  // a key without a character: drop its code too
      // This read takes the key code that follows the 0. If that read gives kEndOfInput, the next
      // read gives it again and ends the line.
      ReadKey();
      continue;
    }
    if (key == 8) {
      if (!text.empty()) {
        text.pop_back();
        // The echo erases the last byte on screen: back one cell, a blank over it, back again.
        Write(std::string_view("\b \b"));
      }
      continue;
    }
    if (key < 32 || key == 127) continue;  // other control keys type nothing
    // Bytes past the limit are still read, but they are neither kept nor echoed.
    if (int(text.size()) >= kMaxTextBytes) continue;
    text.push_back(char(key));
    Write(uint8_t(key));
  }
  WriteLine();
  return text;
}

}  // namespace kelimora
