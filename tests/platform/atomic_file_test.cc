// The window between registering a temporary file and making it: a file
// begun as the process ends must not outlive it. Driven by hand in the
// two orders, each in a process of its own (the ending marks the process).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/atomic_file.h"
#include "tests/testing/files.h"

namespace kelimora {
namespace {

using testing_files::TempDir;
using testing_files::TemporaryFiles;

// The ending comes first: no file is begun afterwards.
TEST(AtomicFileDeathTest, NoFileIsBegunOnceTheProcessIsEnding) {
  TempDir dir;
  EXPECT_EXIT(
      {
        RemoveTemporaryFiles();
        AtomicFile f;
        const bool made = f.Create(dir / "a.txt", true);
        std::exit(!made && f.error() == kProcessEnding && TemporaryFiles(dir.path()).empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
}

// The file is made first: the ending erases it.
TEST(AtomicFileDeathTest, TheEndingErasesAFileInTheMaking) {
  TempDir dir;
  EXPECT_EXIT(
      {
        AtomicFile f;
        const bool made = f.Create(dir / "a.txt", true) && f.Write("abc", 3);
        const bool there = TemporaryFiles(dir.path()).size() == 1;
        RemoveTemporaryFiles();
        std::exit(made && there && TemporaryFiles(dir.path()).empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelimora
