/*
 * Renders the frequency list as HTML while the writer hands it entries in order. Entry gathers
 * table rows in a buffer, and once the buffer reaches a page's size it moves the rows into a new
 * page of the folder. End runs once after the last entry and builds the first page with the title
 * and the two totals. It either holds the whole table there or, once any page was cut, puts the
 * remaining rows on a last page and links every page.
 */
#include "earlier/html_frequency.h"

#include <string>

#include "base/cp1254.h"
#include "base/texts.h"
#include "html/html_page.h"
#include "html/html_pages.h"
#include "output/output_file.h"

namespace kelimora {
namespace {

constexpr std::string_view kTableHead = "<table class=\"fl\">\n";
constexpr std::string_view kTableTail = "</table>\n";

class HtmlFrequencyList : public IndexListener {
 public:
  explicit HtmlFrequencyList(RunState& run)
      : run_(run),
        title_(cp1254::ToUtf8(run.DOSAD.view()) + ".txt"),
        first_name_(HtmlFirstPageName(run)),
        pages_(std::string(run.DOSAD.view()) + "Dizin", "f", title_,
               "../" + html::LinkName(first_name_), "i", "", "", run.durable_outputs) {}

  void Entry(std::string_view word, long long count) override {
    std::string& out = rows_;
    out += "<tr><td>";
    // A word comes as the run stored it: UTF-8 when letters are kept, Windows-1254 bytes
    // otherwise, so each form has its own appender.
    if (run_.keep_letters) {
      html::AppendUtf8(out, word);
    } else {
      html::AppendCp1254(out, word);
    }
    out += "</td><td>";
    out += std::to_string(count);
    out += "</td></tr>\n";
    // A list too long for one page goes into the folder's pages.
    if (rows_.size() >= html::kPageBytes) {
      pages_.Break();
      pages_.page() += kTableHead;
      pages_.page() += rows_;
      pages_.page() += kTableTail;
      rows_.clear();
      in_pages_ = true;
    }
  }

  void End(const RunState& run) override {
    std::string page =
        html::FirstPageHeader(title_, {{texts::kTotalLabel, run.N}, {texts::kHeadLabel, run.stats.head_entries}});
    page += "</header>\n";
    // in_pages_ is set only after a page was cut, so a list that never filled a page stays whole
    // on the first page.
    if (in_pages_) {
      if (!rows_.empty()) {
        pages_.Break();
        pages_.page() += kTableHead;
        pages_.page() += rows_;
        pages_.page() += kTableTail;
      }
      // Pages that failed to write are added to the run's failures by name and error, and the
      // first page still links them.
      if (!pages_.Finish())
        for (const auto& [name, error] : pages_.failures()) run_.failed.Add(name, error);
      page += "<nav class=\"pg\">Sayfalar: ";
      const std::string folder = html::LinkName(std::string(run.DOSAD.view()) + "Dizin") + "/";
      for (int p = 1; p <= pages_.current(); ++p)
        page += "<a href=\"" + folder + pages_.Name(p) + "\">" + std::to_string(p) + "</a>";
      page += "</nav>\n";
    } else {
      page += "<main class=\"i\">\n";
      page += kTableHead;
      page += rows_;
      page += kTableTail;
      page += "</main>\n";
    }
    page += html::kPageTail;
    // The page count is given under "f" as 0 when the list made no pages.
    WriteFirstPage(run_, page, {{"f", in_pages_ ? pages_.current() : 0}});
  }

 private:
  RunState& run_;
  std::string title_, first_name_;
  HtmlPages pages_;
  std::string rows_;
  bool in_pages_ = false;
};

}  // namespace

std::unique_ptr<IndexListener> MakeHtmlFrequencyList(RunState& run, const HtmlSource&) {
  return std::make_unique<HtmlFrequencyList>(run);
}

}  // namespace kelimora
