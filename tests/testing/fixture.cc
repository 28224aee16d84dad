/*
 * Test fixtures that run code inside a fresh temporary working folder. Files are written and read
 * there by relative name, and stage runs share one entry list.
 */
#include "tests/testing/fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/text_reader.h"

namespace kelimora::fixture {

// dir_ is declared before path_, so the folder already exists when path_ copies its name.
TempFolder::TempFolder() : path_(dir_.path()) {
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// The working folder is restored here, and dir_ is destroyed after this body, so the folder is
// left before it is removed.
TempFolder::~TempFolder() { std::filesystem::current_path(previous_); }

void TempFolder::Write(const std::string& name, std::string_view bytes) const {
  // The name is relative, so it resolves against whatever folder is current, which is this folder
  // for as long as it exists.
  testing_files::WriteFile(name, bytes);
}

std::string TempFolder::Read(const std::string& name) const { return testing_files::ReadFile(name); }

bool TempFolder::Exists(const std::string& name) const { return testing_files::Exists(name); }

EntryList& SharedList() {
  // Created on the first call and shared by every later call.
  static EntryList list;
  return list;
}

std::string StageRun::Records() const {
  std::string out;
  // Slots are numbered from 1 to N.
  for (int32_t i = 1; i <= state.N; ++i) {
    out += state.B[i].str();
    out += '\n';
  }
  return out;
}

void ReadBytes(StageRun& run, const Edition& edition, std::string_view bytes) {
  TempFolder folder;
  folder.Write("in.txt", bytes);
  const InputFile text(::open("in.txt", O_RDONLY));
  // The reader and the file are destroyed before the folder, in reverse order of declaration.
  auto reader = std::make_unique<TextReader>(text);
  run.con.TextColor(1);
  edition.read(run.con, run.state, *reader, (long long)bytes.size());
}

std::string ScreenText(const Screen& s, int x, int y, int len) {
  std::string out;
  // The loop stops once a column would pass width(). For example, width 80, x 78 and len 5 give
  // only columns 78 to 80, so three characters.
  for (int i = 0; i < len && x + i <= s.width(); ++i) out += char(s.at(x + i, y).ch);
  return out;
}

std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Any CR already in the text is kept, so "\r\n" becomes "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace kelimora::fixture
