// The HTML index in a real browser: headless Chromium, as Debian installs
// it, reads the pages the batch run wrote and gives back the document it
// built (--dump-dom): the index page shows the head words, and the word a
// reference links to stands on its text page.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/testing/files.h"
#include "tests/testing/process.h"

namespace kelimora {
namespace {

using testing_files::TempDir;

const std::string kChromium = "/usr/bin/chromium";

// The document Chromium makes of a page, after parsing it.
std::string DumpDom(const std::string& path, const TempDir& profile) {
  testing_process::Options options;
  options.timeout_ms = 90000;
  testing_process::Result r = testing_process::Run(
      kChromium,
      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--user-data-dir=" + profile.path(), "--dump-dom", "file://" + path},
      options);
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  return r.out;
}

// Lines of a reference and ten words: more records than one page holds,
// so the index and the text go into the pages of a folder.
std::string Text(int lines) {
  std::string text;
  unsigned x = 7;
  for (int i = 1; i <= lines; ++i) {
    text += std::to_string(i);
    for (int w = 0; w < 10; ++w) {
      x = x * 1103515245u + 12345u;
      text += ' ';
      text += char('a' + (x >> 16) % 26);
      text += "\xFE" "e";  // ş
      text += char('a' + (x >> 20) % 26);
    }
    text += "\r\n";
  }
  return text;
}

TEST(Browser, TheIndexShowsItsHeadWordsAndAReferenceOpensItsWord) {
  ASSERT_TRUE(testing_files::Exists(kChromium)) << "make test installs Debian's chromium";
  TempDir dir, profile("kelimora-chromium");
  testing_files::WriteFile(dir / "metin.txt", Text(25'000));
  testing_process::Options in;
  in.folder = dir.path();
  testing_process::Result run = testing_process::Run(KELIMORA_BIN, {"--html", "-c", "-q", "metin"}, in);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string first = DumpDom(dir / "metinDizin.html", profile);
  EXPECT_NE(first.find("<h1>metin.txt</h1>"), std::string::npos) << first.substr(0, 2000);
  EXPECT_NE(first.find("<td>Toplam kelime:</td><td>250000</td>"), std::string::npos);

  const std::string index = DumpDom(dir / "metinDizin/d1.html", profile);
  std::smatch head;
  ASSERT_TRUE(std::regex_search(index, head, std::regex("<dt id=\"h1\">(a\xC5\x9f" "e[a-z]) <i>")))
      << index.substr(0, 3000);
  // The first reference of the first head word, and the word it opens.
  std::smatch link;
  const std::string after_head = index.substr(size_t(head.position(0)));
  ASSERT_TRUE(std::regex_search(after_head, link, std::regex("<a href=\"(m[0-9]+\\.html)#(w[0-9a-z]+)\"")));
  const std::string text_page = DumpDom(dir / ("metinDizin/" + link[1].str()), profile);
  const std::string marked = "<i id=\"" + link[2].str() + "\">" + head[1].str() + "</i>";
  EXPECT_NE(text_page.find(marked), std::string::npos) << marked;
}

}  // namespace
}  // namespace kelimora
