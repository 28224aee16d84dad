// The HTML index in a real browser: headless Chromium, as Debian installs
// it, reads the pages the batch run wrote and gives back the document it
// built (--dump-dom): the index page shows the head words, and the word a
// reference links to stands on its text page. Printed to PDF (read back
// with poppler's pdfinfo and pdftotext), the sample's index is on A4 with
// the page numbers at the foot, a heading per letter and its sub-entries
// run on; on a 400 px screen no page is wider than the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testing/files.h"
#include "tests/testing/process.h"

namespace kelimora {
namespace {

using testing_files::TempDir;

const std::string kChromium = "/usr/bin/chromium";

// The document Chromium makes of a page, after parsing it.
std::string DumpDom(const std::string& path, const TempDir& profile, const std::vector<std::string>& more = {}) {
  testing_process::Options options;
  options.timeout_ms = 90000;
  std::vector<std::string> args = {
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--user-data-dir=" + profile.path(), "--dump-dom"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("file://" + path);
  testing_process::Result r = testing_process::Run(kChromium, args, options);
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  return r.out;
}

// Chromium's print of a page to PDF, as the reader's "Print" makes it but
// without the browser's own header and footer: the page numbers found are
// the page's.
void PrintToPdf(const std::string& path, const std::string& pdf, const TempDir& profile) {
  testing_process::Options options;
  options.timeout_ms = 90000;
  testing_process::Result r = testing_process::Run(
      kChromium,
      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--user-data-dir=" + profile.path(), "--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + path},
      options);
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
}

// A tool of poppler-utils on a PDF: its standard output.
std::string Poppler(const std::string& tool, const std::vector<std::string>& args) {
  testing_process::Result r = testing_process::Run("/usr/bin/" + tool, args);
  EXPECT_TRUE(r.exited && r.status == 0) << tool << ": " << r.err;
  return r.out;
}

// Each page's text, in pdftotext's reading order, as lines (empty ones
// left out).
std::vector<std::vector<std::string>> PagesOfText(const std::string& pdf) {
  std::vector<std::vector<std::string>> pages(1);
  std::istringstream text(Poppler("pdftotext", {"-enc", "UTF-8", pdf, "-"}));
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line[0] == '\f') {
      pages.emplace_back();
      line.erase(0, 1);
    }
    if (!line.empty()) pages.back().push_back(line);
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines)
    if (line == wanted) return true;
  return false;
}

// Runs kelimora on NAME.txt in the folder, the date of the run fixed.
void MakeIndex(const TempDir& dir, const std::string& name) {
  ::setenv("SOURCE_DATE_EPOCH", "1709208000", 1);  // 29.02.2024, 12:00 UTC
  testing_process::Options in;
  in.folder = dir.path();
  testing_process::Result run = testing_process::Run(KELIMORA_BIN, {"--html", "-c", "-q", name}, in);
  ::unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(run.status, 0) << run.err;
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
  ASSERT_TRUE(std::regex_search(index, head, std::regex("<h2 id=\"h1\">a</h2>\\s*<dl>\\s*<dt>(a\xC5\x9f" "e[a-z]) <i>")))
      << index.substr(0, 3000);
  // The first reference of the first head word, and the word it opens.
  std::smatch link;
  const std::string after_head = index.substr(size_t(head.position(0)));
  ASSERT_TRUE(std::regex_search(after_head, link, std::regex("<a href=\"(m[0-9]+\\.html)#(w[0-9a-z]+)\"")));
  const std::string text_page = DumpDom(dir / ("metinDizin/" + link[1].str()), profile);
  const std::string marked = "<i id=\"" + link[2].str() + "\">" + head[1].str() + "</i>";
  EXPECT_NE(text_page.find(marked), std::string::npos) << marked;
}

TEST(Browser, TheSampleIndexPrintsOnA4WithPageNumbersLetterHeadingsAndSubEntriesRunOn) {
  ASSERT_TRUE(testing_files::Exists(kChromium)) << "make test installs Debian's chromium";
  ASSERT_TRUE(testing_files::Exists("/usr/bin/pdftotext")) << "make test installs Debian's poppler-utils";
  TempDir dir, profile("kelimora-chromium");
  testing_files::WriteFile(dir / "ornek.txt", testing_files::ReadFile(std::string(KELIMORA_SOURCE_DIR) + "/examples/ornek.txt"));
  ASSERT_NO_FATAL_FAILURE(MakeIndex(dir, "ornek"));
  PrintToPdf(dir / "ornekDizin.html", dir / "ornek.pdf", profile);

  // Every page A4 (595 x 842 pt), numbered at its foot.
  const std::string info = Poppler("pdfinfo", {"-f", "1", "-l", "99", dir / "ornek.pdf"});
  const std::regex size_re(R"re(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)re");
  int sized = 0;
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size_re); it != std::sregex_iterator(); ++it, ++sized) {
    EXPECT_EQ(std::lround(std::stod((*it)[1])), 595) << (*it)[0];
    EXPECT_EQ(std::lround(std::stod((*it)[2])), 842) << (*it)[0];
  }
  const std::vector<std::vector<std::string>> pages = PagesOfText(dir / "ornek.pdf");
  ASSERT_GE(pages.size(), 2u) << info;
  EXPECT_EQ(sized, int(pages.size())) << info;
  for (size_t p = 0; p < pages.size(); ++p) {
    ASSERT_FALSE(pages[p].empty());
    EXPECT_EQ(pages[p].back(), std::to_string(p + 1)) << "the foot of page " << p + 1;
  }

  // The first page: the title, the statistics, the date of the run.
  for (const char* line : {"ornek.txt", "Toplam kelime:", "Tarih: 29.02.2024"})
    EXPECT_TRUE(HasLine(pages[0], line)) << line;

  std::vector<std::string> all;
  for (const auto& page : pages) all.insert(all.end(), page.begin(), page.end());
  // A heading for every letter the alphabet line links.
  const std::string html = testing_files::ReadFile(dir / "ornekDizin.html");
  const std::regex linked(R"re(<a href="#h\d+">([^<]+)</a>)re");
  int letters = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), linked); it != std::sregex_iterator(); ++it, ++letters)
    EXPECT_TRUE(HasLine(all, (*it)[1])) << "no heading " << (*it)[1];
  EXPECT_GE(letters, 20);
  // Entries run on: the head word, its count, its own references, then
  // each suffix form after "~", ";" between them.
  const std::string run_on[] = {
      "a\xC3\xA7- [=2] ~-t\xC4\xB1 12, 22",                   // one suffix form
      "ak\xC5\x9f" "am [=2] 13, 23",                             // the head word alone
      "gel- [=4] ~-di 8, 27; ~-ir 26; ~-me-di 5",                // three
      "g\xC3\xBC" "ne\xC5\x9f [=2] 12; ~+li 23",                // alone, then a suffix
  };
  for (const std::string& line : run_on) EXPECT_TRUE(HasLine(all, line)) << line;
}

TEST(Browser, OnAScreen400PxWideNoPageIsWiderThanTheWindow) {
  ASSERT_TRUE(testing_files::Exists(kChromium)) << "make test installs Debian's chromium";
  TempDir dir, profile("kelimora-chromium");
  testing_files::WriteFile(dir / "ornek.txt", testing_files::ReadFile(std::string(KELIMORA_SOURCE_DIR) + "/examples/ornek.txt"));
  testing_files::WriteFile(dir / "metin.txt", Text(25'000));
  ASSERT_NO_FATAL_FAILURE(MakeIndex(dir, "ornek"));
  ASSERT_NO_FATAL_FAILURE(MakeIndex(dir, "metin"));
  // Each page in a frame 400 px wide, as a phone shows it; the frame's
  // document reports its width against the window's once all is loaded.
  const std::string pages[] = {
      "ornekDizin.html",      // index and text on one page
      "metinDizin.html",      // the first page with the lists of pages
      "metinDizin/d1.html",   // a page of the index
      "metinDizin/m1.html",   // a page of the text
  };
  for (const std::string& page : pages) {
    testing_files::WriteFile(
        dir / "narrow.html",
        "<!DOCTYPE html><iframe id=f src=\"" + page + "\" style=\"width:400px;height:800px;border:0\"></iframe>\n"
        "<script>addEventListener('load',()=>{const d=f.contentDocument.documentElement;"
        "document.body.insertAdjacentHTML('beforeend','<p id=width>'+d.scrollWidth+' '+d.clientWidth+'</p>')})</script>\n");
    const std::string dom = DumpDom(dir / "narrow.html", profile, {"--allow-file-access-from-files"});
    std::smatch width;
    ASSERT_TRUE(std::regex_search(dom, width, std::regex(R"re(<p id="width">(\d+) (\d+)</p>)re"))) << page << dom;
    EXPECT_EQ(width[1], width[2]) << page << ": document width vs the window's";
    EXPECT_GT(std::stoi(width[2]), 300) << page;
  }
}

}  // namespace
}  // namespace kelimora
