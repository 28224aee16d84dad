/*
 * Whole-file helpers and temporary folders for tests, built on POSIX calls and std::filesystem.
 * Entries lists a folder, and TemporaryFiles filters that list by a name prefix. TempDir makes a
 * uniquely named folder when it is built and deletes it with everything in it when it is
 * destroyed.
 */
#include "tests/testing/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelimora::testing_files {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  // A file that did not open gives no characters, so the result is an empty string.
  s << f.rdbuf();
  return s.str();
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the bytes, and a failed flush sets the stream's state, so good() is checked
  // only after close.
  f.close();
  return f.good();
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symlink still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list.
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  // readdir returns names in no fixed order, so they are sorted to keep results stable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> temporary;
  for (const std::string& n : Entries(folder))
    if (n.rfind(".kelimora-", 0) == 0) temporary.push_back(n);
  return temporary;
}

TempDir::TempDir(const std::string& prefix, const std::string& base) {
  std::string root = base;
  if (root.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    root = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = root + "/" + prefix + "-XXXXXX";
  // mkdtemp writes the unique name over the XXXXXX in the pattern itself, which is why the pattern
  // is then kept as the path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + root);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders are first made writable again, because remove_all cannot delete the entries of a
  // folder the test made read-only. The error_code overloads keep the destructor from throwing.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    if (e.is_directory(ec)) ::chmod(e.path().c_str(), 0755);
  ::chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kelimora::testing_files
