#include "tests/testing/fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "index/text_reader.h"

namespace kelimora::fixture {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelimora-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::filesystem::current_path(previous_);
  std::error_code ec;
  // Folders a test made unwritable must be opened up to be removed.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    if (e.is_directory(ec)) ::chmod(e.path().c_str(), 0755);
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempFolder::Exists(const std::string& name) const {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}

EntryList& SharedList() {
  static EntryList list;
  return list;
}

std::string StageRun::Records() const {
  std::string out;
  for (int32_t i = 1; i <= state.N; ++i) {
    out += state.B[i].str();
    out += '\n';
  }
  return out;
}

void ReadBytes(StageRun& run, const Edition& edition, std::string_view bytes) {
  TempFolder folder;
  folder.Write("in.txt", bytes);
  int fd = ::open("in.txt", O_RDONLY);
  auto reader = std::make_unique<TextReader>(fd);
  run.con.TextColor(1);
  edition.read(run.con, run.state, *reader, (long long)bytes.size());
  ::close(fd);
}

std::string ScreenText(const Screen& s, int x, int y, int len) {
  std::string out;
  for (int i = 0; i < len && x + i <= s.width(); ++i) out += char(s.at(x + i, y).ch);
  return out;
}

std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace kelimora::fixture
