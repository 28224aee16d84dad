// Test helpers: a temporary working folder, files in it as raw bytes, and
// runs of stages or whole programs through the scripted console.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/scripted_console.h"
#include "entries/entry_list.h"
#include "stages/pipeline.h"
#include "stages/run_state.h"
#include "tests/testing/files.h"

namespace kelimora::fixture {

// Makes a fresh folder and works in it for the length of a test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }

  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  testing_files::TempDir dir_;  // removed after the working folder is left
  std::string path_;
  std::string previous_;
};

// One entry list for the whole test program, as for a run: reserving it
// once keeps tests fast. Fixture runs reset N themselves.
EntryList& SharedList();

// A run state over the shared list with the stage-1 defaults a test needs.
struct StageRun {
  StageRun() : state(SharedList()) {
    for (int i = 0; i < 49; ++i) state.bar.SAHA.push_back(char(223));
  }
  ScriptedConsole con;
  RunState state;

  std::string Records() const;  // slots 1..N, one per line
};

// Reads bytes through the edition's reading loop (as from a file of that
// size), without the dialogue.
void ReadBytes(StageRun& run, const Edition& edition, std::string_view bytes);

// The text of row y, columns x..x+len-1.
std::string ScreenText(const Screen& s, int x, int y, int len);
// The foreground colour of a cell.
inline int Fg(const Screen& s, int x, int y) { return s.at(x, y).attr & 0x0F; }
inline int Bg(const Screen& s, int x, int y) { return (s.at(x, y).attr >> 4) & 0x07; }

// Bytes written as text with "\n" turned into CR LF, for expected files.
std::string Crlf(std::string_view text);

}  // namespace kelimora::fixture
