// The HTML index on small fixtures, made in-process as the batch run makes
// it: the same head words, sub-entries, references and statistics as the
// plain index; every link lands on an anchor that exists, and each
// reference on its own word; the text escaped; the frequency list's table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Reads, sorts and writes NAME.txt of the current folder (its text given
// again as `text`) with the HTML listener looking on; `pages` says where
// the pages split.
void WriteHtml(const std::string& name, const std::string& text, const Edition& edition, int SAYIM,
               HtmlSource pages = {}) {
  StageRun run;
  fixture::ReadBytes(run, edition, text);
  run.state.DOSAD.assign(name);
  run.state.SAYIM = uint8_t(SAYIM);
  SIRALAMA(run.con, run.state, run.state.B, 1, run.state.N);
  const InputFile again(::open((name + ".txt").c_str(), O_RDONLY));
  pages.text = &again;
  std::unique_ptr<IndexListener> html = edition.html(run.state, pages);
  run.state.listener = html.get();
  edition.write(run.con, run.state);
  EXPECT_TRUE(run.state.failed.empty());
}

// The same for metin.txt in a folder of its own; returns the plain index
// (in UTF-8) and the page.
Made Make(const std::string& text, const Edition& edition, int SAYIM) {
  TempFolder folder;
  folder.Write("metin.txt", text);
  WriteHtml("metin", text, edition, SAYIM);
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

// The head words of the index in their order, as the pages show them:
// the page (its path relative to the first page; "" on the one page),
// the id a link to the term opens at (a letter's heading right before the
// term; empty when there is none) and the word.
struct HeadWord {
  std::string page, id, word;
};

std::vector<HeadWord> HeadWords(const std::string& page_text, const std::string& page) {
  std::vector<HeadWord> heads;
  const std::regex term(R"re(<h2 id=([^ >]+)>|<dt>([^<\n ]*))re");
  std::string heading;  // the id of a heading no term has followed yet
  for (auto it = std::sregex_iterator(page_text.begin(), page_text.end(), term); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      heading = (*it)[1];
      continue;
    }
    heads.push_back({page, heading, (*it)[2]});
    heading.clear();
  }
  return heads;
}

// The first letter of a word (UTF-8).
std::string FirstLetter(const std::string& word) {
  if (word.empty()) return "";
  const uint8_t lead = uint8_t(word[0]);
  return word.substr(0, lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
}

// The alphabet line of the first page: every letter of the alphabet, in
// its order, once; each letter that begins a head word a link to the
// first of them, every other letter no link.
void ExpectTheAlphabetLeadsToEachLettersFirstHeadWord(const std::string& first_page,
                                                      const std::vector<HeadWord>& heads) {
  const size_t from = first_page.find("<nav class=\"abc\">");
  ASSERT_NE(from, std::string::npos);
  const std::string line = first_page.substr(from, first_page.find("</nav>", from) - from);
  std::string letters;
  const std::regex letter(R"re(<a href="([^"]*)">([^<]*)</a>|<span>([^<]*)</span>)re");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), letter); it != std::sregex_iterator(); ++it) {
    const bool linked = (*it)[2].matched;
    const std::string shown = linked ? (*it)[2] : (*it)[3];
    letters += shown;
    const auto first = std::find_if(heads.begin(), heads.end(), [&](const HeadWord& h) { return FirstLetter(h.word) == shown; });
    if (first == heads.end()) {
      EXPECT_FALSE(linked) << shown << ": no head word begins with it";
      continue;
    }
    ASSERT_TRUE(linked) << shown << ": " << first->word << " begins with it";
    EXPECT_FALSE(first->id.empty()) << first->word;
    EXPECT_EQ(std::count_if(heads.begin(), heads.end(), [&](const HeadWord& h) { return h.id == first->id; }), 1)
        << shown << ": the id of its first head word only";
    EXPECT_EQ((*it)[1].str(), first->page + "#" + first->id) << shown << " leads to " << first->word;
  }
  EXPECT_EQ(letters, "abc\xC3\xA7" "dDe\xC3\xA9" "fg\xC4\x9Fh\xC4\xB1ijklmn\xC3\xB1No\xC3\xB6pqrs\xC5\x9Ftu\xC3\xBCvwxyz");
}

TEST(HtmlIndex, TheAlphabetLineLeadsToEachLettersFirstHeadWord) {
  // Several head words under e, ç and t; D and N apart from d and n; a
  // head word beginning with a digit, which no letter leads to.
  const Made m = Make("001 ev.ler ekmek \xE7" "ay \xE7ocuk Deniz deniz 5inci t\xFDrnak tek Nur\r\n"
                      "002 ev \xE7" "ay-\r\n",
                      kCurrentEdition, 1);
  ExpectTheAlphabetLeadsToEachLettersFirstHeadWord(m.page, HeadWords(m.page, ""));
}

// The elements of the text view: each line's id and its reference.
std::vector<std::string> TextLines(const std::string& page) {
  std::vector<std::string> lines;
  for (size_t at = page.find("<p id=l"); at != std::string::npos; at = page.find("<p id=l", at + 1)) {
    const size_t id_end = page.find('>', at);
    std::string line = page.substr(at + 6, id_end - at - 6);
    if (page.compare(id_end + 1, 3, "<b>") == 0) line += " " + page.substr(id_end + 4, page.find('<', id_end + 4) - id_end - 4);
    lines.push_back(line);
  }
  return lines;
}

TEST(HtmlIndex, TheTextViewHasOneElementPerLineWhateverItsLineEnds) {
  // The first line of the last case ends with a CR as the last byte of
  // the text view's first read (1 MiB), its LF the first of the next.
  const std::string long_line = "001 ev" + std::string((1u << 20) - 7, ' ');
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"CR LF", "001 ev\r\n002 gel-di\r\n003 ev.ler\r\n"},
      {"LF", "001 ev\n002 gel-di\n003 ev.ler\n"},
      {"a lone CR", "001 ev\r002 gel-di\r003 ev.ler\r"},
      {"mixed, the last line without an end", "001 ev\r\n002 gel-di\n003 ev.ler"},
      {"CR LF across two reads", long_line + "\r\n002 gel-di\r\n003 ev.ler\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Made m = Make(c.text, kCurrentEdition, 0);
    EXPECT_EQ(TextLines(m.page), (std::vector<std::string>{"l1 001", "l2 002", "l3 003"}));
    // Each reference's tool tip is its own line.
    EXPECT_NE(m.page.find(" title=\"002 gel-di\">2</a>"), std::string::npos);
    EXPECT_NE(m.page.find(" title=\"003 ev.ler\">3</a>"), std::string::npos);
  }
}

// A path relative to the test's folder, with "dir/../" taken out.
std::string Resolve(const std::string& from_page, const std::string& link) {
  const size_t slash = from_page.rfind('/');
  std::vector<std::string> parts;
  std::string joined = (slash == std::string::npos ? "" : from_page.substr(0, slash + 1)) + link;
  for (size_t at = 0; at <= joined.size();) {
    const size_t end = std::min(joined.find('/', at), joined.size());
    const std::string part = joined.substr(at, end - at);
    if (part == ".." && !parts.empty()) {
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

// Follows every link of the page and of the pages it leads to: each opens
// a page that exists, at an id the page holds. Returns the pages reached.
std::set<std::string> ExpectEveryLinkOpens(const std::string& first_page) {
  std::set<std::string> reached{first_page};
  std::vector<std::string> to_visit{first_page};
  std::map<std::string, std::set<std::string>> ids_of;
  auto ids = [&](const std::string& page) -> const std::set<std::string>& {
    auto [it, fresh] = ids_of.try_emplace(page);
    if (fresh) {
      const std::string text = testing_files::ReadFile(page);
      for (const std::string& id : All(text, R"re( id=([^ >]+))re")) it->second.insert(id);
    }
    return it->second;
  };
  const std::regex link(R"re( href=(?:"([^"]*)"|([^ >"]+)))re");
  while (!to_visit.empty()) {
    const std::string page = to_visit.back();
    to_visit.pop_back();
    const std::string text = testing_files::ReadFile(page);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string href = (*it)[1].matched ? (*it)[1] : (*it)[2];
      const size_t hash = href.find('#');
      const std::string target = hash == 0 ? page : Resolve(page, href.substr(0, hash));
      if (!testing_files::Exists(target)) {
        ADD_FAILURE() << page << ": " << href << " opens nothing";
        continue;
      }
      if (hash != std::string::npos) {
        EXPECT_TRUE(ids(target).count(href.substr(hash + 1))) << page << ": " << href;
      }
      if (reached.insert(target).second) to_visit.push_back(target);
    }
  }
  return reached;
}

// `words` words of several letters on lines of up to ten, an invalid word
// among them, and one word that makes every fourth.
std::string Words(int words) {
  std::string text;
  unsigned x = 3;
  for (int n = 0, line = 1; n < words; ++line) {
    text += std::to_string(1000 + line);
    for (int w = 0; w < 10 && n < words; ++w, ++n) {
      x = x * 1103515245u + 12345u;
      text += ' ';
      if (n == 7 || n % 4 == 0) {
        text += n == 7 ? "a.b-c" : "ev";
        continue;
      }
      text += (x >> 16) % 9 == 0 ? "\xE7" : std::string(1, char('a' + (x >> 16) % 12));
      text += "e";
      text += char('a' + (x >> 20) % 3);
      text += (x >> 24) % 3 == 0 ? ".ler" : "";
    }
    text += "\r\n";
  }
  return text;
}

// A large text whose name has a folder part: the pages come in its
// folder, beside the first page; every link of every page opens, the
// alphabet line among them; the pages an earlier run left beyond this
// run's are gone, this run's stay. Pages split as in the programs, but at
// 300 records (not 200,000) and 1,000 bytes (not 4 MiB), where the entry of
// the frequent word goes on over several pages.
TEST(HtmlIndex, ALargeTextComesInPagesWhoseLinksAllOpenWhateverTheNamesFolder) {
  HtmlSource small;
  small.one_page_records = 300;
  small.page_bytes = 1000;
  const struct {
    const char* name;
    int words;
    bool split;
  } cases[] = {
      {"as many records as one page holds", 300, false},
      {"one record more", 301, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ASSERT_EQ(::mkdir("alt", 0755), 0);
    const std::string text = Words(c.words);
    folder.Write("alt/m.txt", text);
    // An earlier run's pages, more than this run makes, and a file that
    // is not a page.
    ASSERT_EQ(::mkdir("alt/mDizin", 0755), 0);
    for (int p = 1; p <= 60; ++p) {
      folder.Write("alt/mDizin/d" + std::to_string(p) + ".html", "eski");
      folder.Write("alt/mDizin/m" + std::to_string(p) + ".html", "eski");
    }
    folder.Write("alt/mDizin/notlar.txt", "benim");
    WriteHtml("alt/m", text, kCurrentEdition, 1, small);

    const std::string first = folder.Read("alt/mDizin.html");
    const std::set<std::string> reached = ExpectEveryLinkOpens("alt/mDizin.html");
    std::vector<std::string> pages;
    for (const std::string& name : testing_files::Entries("alt/mDizin"))
      if (name != "notlar.txt") pages.push_back(name);
    EXPECT_EQ(folder.Read("alt/mDizin/notlar.txt"), "benim");
    if (!c.split) {
      EXPECT_EQ(pages, std::vector<std::string>{}) << "no page of the earlier run stays";
      EXPECT_EQ(reached, std::set<std::string>{"alt/mDizin.html"});
      ExpectTheAlphabetLeadsToEachLettersFirstHeadWord(first, HeadWords(first, ""));
      continue;
    }
    EXPECT_EQ(first.find("<dt"), std::string::npos) << "the index is on the pages";
    int index_pages = 0, text_pages = 0;
    for (const std::string& name : pages) {
      EXPECT_TRUE(reached.count("alt/mDizin/" + name)) << name << " is not linked: a page of the earlier run";
      index_pages += name[0] == 'd';
      text_pages += name[0] == 'm';
    }
    ASSERT_GE(index_pages, 3);
    ASSERT_GE(text_pages, 2);
    ASSERT_LT(index_pages + text_pages, 120) << "the earlier run had more";
    std::vector<HeadWord> heads;
    int continued = 0;
    for (int p = 1; p <= index_pages; ++p) {
      const std::string name = "mDizin/d" + std::to_string(p) + ".html";
      const std::string page = folder.Read("alt/" + name);
      for (const HeadWord& h : HeadWords(page, name)) heads.push_back(h);
      continued += page.find("<dt>ev <i>(devam)</i>") != std::string::npos;
    }
    EXPECT_GE(continued, 1) << "an entry goes on on the next page";
    ExpectTheAlphabetLeadsToEachLettersFirstHeadWord(first, heads);
  }
}

}  // namespace
}  // namespace kelimora
