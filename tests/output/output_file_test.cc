// Output files: what is put comes out byte for byte, whatever the pieces
// and however many buffers go to the file on the write-behind thread
// while the next are filled, for two files written side by side, with
// and without turning Windows-1254 text into UTF-8.
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "base/cp1254.h"
#include "tests/testing/files.h"

namespace kelimora {
namespace {

using testing_files::ReadFile;
using testing_files::TempDir;
using testing_files::TemporaryFiles;
using testing_files::WriteFile;

// Pieces of every size a writer puts: bytes, numbers, words and lines,
// and runs longer than a buffer; the bytes above 127 are letters of the
// code page. Returns the bytes put.
std::string PutPieces(OutputFile& f, int seed, size_t total) {
  std::string put;
  unsigned x = unsigned(seed) * 2654435761u + 1;
  auto next = [&x] { return x = x * 1103515245u + 12345u; };
  while (put.size() < total) {
    const unsigned kind = next() >> 28;
    if (kind < 6) {
      const char c = "ab\xE7\xF0\xFD\xFE\xDD\xD6"[next() % 8];
      f.Put(c);
      put += c;
    } else if (kind < 9) {
      const long long n = (long long)(next() % 100000) - 50;
      f.Number(n);
      put += std::to_string(n);
    } else if (kind < 15) {
      std::string word(next() % 130, char('a' + seed % 26));
      if (!word.empty()) word[0] = '\xC7';
      f.Put(word);
      f.EndLine();
      put += word + "\r\n";
    } else {
      const std::string run(300'000 + next() % 300'000, char('0' + seed % 10));
      f.Put(run);
      put += run;
    }
  }
  return put;
}

// The bytes in UTF-8, as the code page has them (its table is tested on
// its own).
std::string InUtf8(std::string_view cp1254_bytes) {
  std::string out;
  for (char c : cp1254_bytes) cp1254::AppendUtf8(out, uint8_t(c));
  return out;
}

struct Case {
  const char* name;
  bool utf8;  // the bytes put are Windows-1254 text, written in UTF-8
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OutputFileBytes : public ::testing::TestWithParam<Case> {};

TEST_P(OutputFileBytes, ComeOutAsPutAcrossManyBuffersOfTwoFiles) {
  const Case& c = GetParam();
  TempDir dir;
  WriteFile(dir / "b.txt", "an earlier file, replaced");
  std::string put_a, put_b;
  {
    OutputFile a, b;
    a.Open(dir / "a.txt", {c.utf8, true});
    b.Open(dir / "b.txt", {c.utf8, true});
    // Turn about, so that both have buffers on their way at once.
    for (int round = 0; round < 8; ++round) {
      put_a += PutPieces(a, 2 * round, 400'000);
      put_b += PutPieces(b, 2 * round + 1, 300'000);
    }
    EXPECT_TRUE(a.Commit());
    EXPECT_TRUE(b.Commit());
  }
  const bool converted = c.utf8;
  // EXPECT_TRUE, not EXPECT_EQ: megabytes that differ are no message.
  EXPECT_TRUE(ReadFile(dir / "a.txt") == (converted ? InUtf8(put_a) : put_a));
  EXPECT_TRUE(ReadFile(dir / "b.txt") == (converted ? InUtf8(put_b) : put_b));
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputFileBytes,
                         ::testing::Values(Case{"AsIs", false}, Case{"Utf8", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file dropped before it is committed leaves nothing, the earlier file
// of its name included untouched, even with buffers on their way.
TEST(OutputFile, AbandonedWithBuffersOnTheirWayLeavesTheEarlierFile) {
  TempDir dir;
  WriteFile(dir / "a.txt", "earlier");
  {
    OutputFile a;
    a.Open(dir / "a.txt", {});
    PutPieces(a, 7, 3'000'000);
  }
  EXPECT_EQ(ReadFile(dir / "a.txt"), "earlier");
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
}

// LF line ends: every CR LF put comes out as LF, across many buffers and
// where a buffer ends between the CR and its LF (a buffer is 256 KiB); a
// CR without an LF stays, at the very end too.
TEST(OutputFile, LfLineEndsWhereverTheBuffersEnd) {
  auto without_cr_before_lf = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
      if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
  };
  TempDir dir;
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "as is");
    std::string put;
    {
      OutputFile f;
      f.Open(dir / "a.txt", {utf8, true, true});
      // The first buffer ends with a CR, its LF begins the second.
      const std::string fill((size_t(1) << 18) - 1, 'a');
      f.Put(fill);
      f.EndLine();
      put = fill + "\r\n";
      put += PutPieces(f, 3, 2'000'000);
      f.Put("x\r\ry\r");
      put += "x\r\ry\r";
      EXPECT_TRUE(f.Commit());
    }
    const std::string expected = without_cr_before_lf(put);
    EXPECT_TRUE(ReadFile(dir / "a.txt") == (utf8 ? InUtf8(expected) : expected));
  }
}

}  // namespace
}  // namespace kelimora
