// A sequence of HTML pages in a folder beside the first page, each up to
// about html::kPageBytes, with links to the first page and to the page
// before and after it. Content is added in pieces; a new page begins
// where the caller allows it, once the page in the making is full. A page
// is handed to a writing thread once the next one begins (so it knows
// there is a next) or at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "html/html_page.h"

namespace kelimora {

class HtmlPages {
 public:
  // folder: Windows-1254 name of the folder (an output name, as typed);
  // prefix: the pages' names, prefix + number + ".html"; title: UTF-8;
  // first_page: the link from a page to the first page; each page's
  // content stands between `open` and `close` in its <main>; a page is
  // full at `page_bytes`; durable: the pages are put on disk before they
  // take their names.
  HtmlPages(std::string folder, std::string prefix, std::string title, std::string first_page,
            std::string main_class, std::string open = "", std::string close = "",
            size_t page_bytes = html::kPageBytes, bool durable = true);
  ~HtmlPages();

  // The page in the making, to add to.
  std::string& page() { return page_; }
  // Begins a new page if the one in the making is full; returns the
  // number (from 1) of the page the next content goes to.
  int Break();
  // Writes the last page. False when a page could not be written; the
  // failures name the file and the reason.
  bool Finish();

  int current() const { return pages_; }  // from 1; 0 before the first content
  std::string Name(int page) const { return prefix_ + std::to_string(page) + ".html"; }
  // Output names (Windows-1254) and error numbers of pages not written.
  const std::vector<std::pair<std::string, int>>& failures() const { return failures_; }

 private:
  class Writer;
  void Write(bool last);

  std::unique_ptr<Writer> writer_;  // from the first page on
  std::string folder_, prefix_, title_, first_page_, main_class_, open_, close_;
  std::string page_;
  size_t page_bytes_;
  bool durable_;
  int pages_ = 1;
  std::vector<std::pair<std::string, int>> failures_;
};

// Erases the pages an earlier run left in the folder beyond those of this
// run (`kept`: a prefix and how many pages of it this run wrote), and the
// folder itself when nothing else is in it. Only files named like pages
// (d, m or f, a page number, ".html") are touched. Returns
// the pages that could not be erased (output names and error numbers).
std::vector<std::pair<std::string, int>> PrunePages(const std::string& folder,
                                                    const std::vector<std::pair<std::string, int>>& kept);

}  // namespace kelimora
