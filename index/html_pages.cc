#include "index/html_pages.h"

#include "index/html_page.h"
#include "index/output_file.h"

namespace kelimora {

HtmlPages::HtmlPages(std::string folder, std::string prefix, std::string title, std::string first_page,
                     std::string main_class)
    : folder_(std::move(folder)),
      prefix_(std::move(prefix)),
      title_(std::move(title)),
      first_page_(std::move(first_page)),
      main_class_(std::move(main_class)) {}

int HtmlPages::Break() {
  if (page_.size() >= html::kPageBytes) {
    Write(false);
    ++pages_;
  }
  return pages_;
}

bool HtmlPages::Finish() {
  Write(true);
  return failures_.empty();
}

void HtmlPages::Write(bool last) {
  std::string nav = "<nav class=\"pg\"><a href=\"" + first_page_ + "\">Dizin</a>";
  if (pages_ > 1) nav += "<a href=\"" + Name(pages_ - 1) + "\">&larr; " + std::to_string(pages_ - 1) + "</a>";
  nav += "<span>" + std::to_string(pages_) + "</span>";
  if (!last) nav += "<a href=\"" + Name(pages_ + 1) + "\">" + std::to_string(pages_ + 1) + " &rarr;</a>";
  nav += "</nav>\n";
  OutputFile f;
  f.Open(folder_ + "/" + Name(pages_), OutputFile::Bytes::kAsIs);
  f.Put(html::PageHead(title_ + " \xE2\x80\x94 " + std::to_string(pages_)));
  f.Put(nav);
  f.Put("<main class=\"" + main_class_ + "\">\n");
  f.Put(page_);
  f.Put("</main>\n");
  f.Put(nav);
  f.Put(html::kPageTail);
  if (!f.Commit()) failures_.push_back({f.name(), f.error()});
  page_.clear();
}

}  // namespace kelimora
