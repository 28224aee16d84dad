// Files and folders for tests, in one place for every kind of test (unit,
// end-to-end, fuzz targets): whole files as raw bytes, and temporary
// folders that go with everything in them. No GoogleTest here, so the
// fuzz targets can use it too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelimora::testing_files {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes the whole file (created or replaced); false when that failed.
bool WriteFile(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);  // anything of that name, a link too

// The names in a folder (no "." and ".."), sorted.
std::vector<std::string> Entries(const std::string& folder);
// The output files in the making left in a folder.
std::vector<std::string> TemporaryFiles(const std::string& folder);

// A fresh folder under `base` (TMPDIR, or /tmp when empty), removed with
// all it holds, folders a test made unwritable included. Throws when it
// cannot be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kelimora-test", const std::string& base = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace kelimora::testing_files
