// The HTML index on small fixtures, made in-process as the batch run makes
// it: the same head words, sub-entries, references and statistics as the
// plain index; every link lands on an anchor that exists, and each
// reference on its own word; the text escaped; the frequency list's table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "base/cp1254.h"
#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "html/html_index.h"
#include "stages/sorter.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::StageRun;
using fixture::TempFolder;

// The reference 002 stands on two lines; "a.b-c" is invalid; the first
// line holds what HTML must escape (the reading drops most of it).
const std::string kText =
    "001 ev gel-di <script>alert(1)</script> &amp; \"t\xFDrnak\" 'tek'\r\n"
    "002 ev.ler a.b-c ev\r\n"
    "002 gel-di Ev\r\n"
    "003 \xE7ocuk ev\r\n";

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> refs[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : refs) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
  }
  return s;
}

struct Made {
  std::string plain, page;
};

// Reads, sorts and writes the text with the HTML listener looking on.
Made Make(const std::string& text, const Edition& edition, int SAYIM) {
  TempFolder folder;
  folder.Write("metin.txt", text);
  StageRun run;
  fixture::ReadBytes(run, edition, text);
  run.state.DOSAD.assign("metin");
  run.state.SAYIM = uint8_t(SAYIM);
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  const InputFile again(::open("metin.txt", O_RDONLY));
  std::unique_ptr<IndexListener> html = edition.html(run.state, HtmlSource{&again, false});
  run.state.listener = html.get();
  edition.write(run.con, run.state);
  EXPECT_TRUE(run.state.failed.names().empty());
  return {cp1254::ToUtf8(folder.Read("metinDizin.txt")), folder.Read("metinDizin.html")};
}

std::vector<std::string> All(const std::string& text, const std::string& pattern, int group = 1) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[group].str());
  return found;
}

TEST(HtmlIndex, ShowsThePlainIndexWithEveryReferenceOnItsWord) {
  const Made m = Make(kText, kCurrentEdition, 1);

  // The plain index again, from the page: head lines, sub-entry lines with
  // their references (the label's marked initial unmarked), count lines.
  std::string from_page;
  const std::regex entry(R"re(<dt>([^<\n]*)(?: <i>\[=(\d+)\]</i>)?((?:<dd>.*)*)\n)re");
  const std::string main = m.page.substr(m.page.find("<main"), m.page.find("</main>") - m.page.find("<main"));
  for (auto it = std::sregex_iterator(main.begin(), main.end(), entry); it != std::sregex_iterator(); ++it) {
    from_page += Unescape((*it)[1]) + "\r\n";
    const std::string subs = (*it)[3];
    for (const std::string& sub : All(subs, R"re(<dd>((?:(?!<dd>).)*))re")) {
      const std::string label = std::regex_replace(sub.substr(0, sub.find(' ')), std::regex("</?[bu]>"), "");
      std::string refs;
      for (const std::string& r : All(sub, R"re(<a [^>]*>([^<]*)</a>)re")) refs += (refs.empty() ? "" : ", ") + r;
      from_page += "\t" + Unescape(label) + " " + refs + "\r\n";
    }
    from_page += "\t[=" + (*it)[2].str() + "]\r\n";
  }
  EXPECT_TRUE(!from_page.empty() && m.plain.find(from_page) != std::string::npos) << from_page;
  // A heading for each letter that begins a head word, the alphabet
  // line's anchor.
  EXPECT_EQ(All(main, R"re(<h2 id=(h\d+)>([^<]*)</h2>)re", 2),
            (std::vector<std::string>{"a", "\xC3\xA7", "e", "g", "s", "t"}));
  for (const std::string& h : All(main, R"re(<h2 id=(h\d+)>)re"))
    EXPECT_NE(m.page.find("href=\"#" + h + "\""), std::string::npos) << h;
  // The statistics, as at the end of the plain index.
  for (const std::string& row : All(m.page, R"re(<tr><td>([^<]*)</td><td>(\d+)</td></tr>)re", 0)) {
    const std::smatch parts = [&] {
      std::smatch s;
      std::regex_search(row, s, std::regex(R"re(<td>([^<]*)</td><td>(\d+)</td>)re"));
      return s;
    }();
    EXPECT_NE(m.plain.find(parts[1].str() + "\t" + parts[2].str() + "\r\n"), std::string::npos) << row;
  }

  // Every link lands on an id of the page; each reference on its own word.
  std::set<std::string> ids;
  for (const std::string& id : All(m.page, R"re( id=([^ >]+))re")) EXPECT_TRUE(ids.insert(id).second) << "twice: " << id;
  std::set<std::string> targets;
  for (const std::string& href : All(m.page, R"re( href=#([^ >]+))re")) {
    EXPECT_TRUE(ids.count(href)) << href;
    targets.insert(href);
  }
  std::map<std::string, std::string> word_of;
  const std::regex marked(R"re(<i id=(w[0-9a-z]+)>([^<]*)</i>)re");
  for (auto it = std::sregex_iterator(m.page.begin(), m.page.end(), marked);
       it != std::sregex_iterator(); ++it)
    word_of[(*it)[1]] = (*it)[2];
  const std::vector<std::string> ev = All(m.page, R"re(<dd><u>e\.</u> ((?:(?!<dd>).)*))re");
  ASSERT_EQ(ev.size(), 1u);
  const std::vector<std::string> ev_links = All(ev[0], R"re(href=#([^ >]+))re");
  EXPECT_EQ(All(ev[0], R"re(>([^<]*)</a>)re"), (std::vector<std::string>{"1", "2", "2", "3"}));
  EXPECT_EQ(std::set<std::string>(ev_links.begin(), ev_links.end()).size(), 4u) << "each on its own word";
  for (const std::string& link : ev_links) EXPECT_TRUE(word_of[link] == "ev" || word_of[link] == "Ev") << word_of[link];
  EXPECT_EQ(word_of.size(), 13u) << "every record's word is marked";

  // The invalid word with its reference, linked the same way.
  const std::vector<std::string> invalid = All(m.page, R"re(<p>a\.b-c <a href=#([^ >]+)[^>]*>002</a></p>)re");
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(word_of[invalid[0]], "a.b-c");

  // The text as written, escaped; the references' tool tips are the lines.
  EXPECT_NE(m.page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp;amp; &quot;t\xC4\xB1rnak&quot; &#39;tek&#39;"),
            std::string::npos);
  EXPECT_EQ(m.page.find("<script"), std::string::npos);
  EXPECT_NE(m.page.find(" title=\"002 gel-di Ev\">2</a>"), std::string::npos);
  EXPECT_EQ(m.page.find("http"), std::string::npos) << "nothing from elsewhere";
}

TEST(HtmlIndex, WithoutCountsTheHeadWordsStandAlone) {
  const Made m = Make(kText, kCurrentEdition, 0);
  EXPECT_EQ(m.page.find("[="), std::string::npos);
  EXPECT_NE(m.page.find("<dt>ev<dd><u>e.</u> "), std::string::npos);
}

TEST(HtmlIndex, TheEarlierEditionWritesItsListAsATable) {
  const Made m = Make("Bir g\xFCn bir ku\xFE\r\nKu\xFE u\xE7tu.\r\n", kEarlierEdition, 0);
  EXPECT_NE(m.page.find("<tr><td>bir</td><td>2</td></tr>\n<tr><td>g\xC3\xBCn</td><td>1</td></tr>\n"
                        "<tr><td>ku\xC5\x9f</td><td>2</td></tr>\n<tr><td>u\xC3\xA7tu</td><td>1</td></tr>\n"),
            std::string::npos)
      << m.page;
  EXPECT_NE(m.page.find("<tr><td>Madde ba\xC5\x9f\xC4\xB1:</td><td>4</td></tr>"), std::string::npos);
  EXPECT_EQ(m.page.find("class=\"t\""), std::string::npos) << "no text view";
}

}  // namespace
}  // namespace kelimora
