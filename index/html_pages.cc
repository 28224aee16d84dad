#include "index/html_pages.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "index/files.h"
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
  if (pages_ == 1) {
    // The folder, made when its first page is written.
    const std::string path = DiskName(folder_);
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      failures_.push_back({folder_, errno});
      page_.clear();
      return;
    }
  }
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

namespace kelimora {

void PrunePages(const std::string& folder, const std::vector<std::pair<std::string, int>>& kept) {
  const std::string path = DiskName(folder);
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // Only names of the pages' own form: a prefix, a number, ".html".
    for (const std::string prefix : {"d", "m", "f"}) {
      if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - 5, 5, ".html") != 0)
        continue;
      const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 5);
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number[0] == '0') continue;
      int count = 0;
      for (const auto& [p, n] : kept)
        if (p == prefix) count = n;
      if (std::stol(number) > count) stale.push_back(name);
    }
  }
  ::closedir(d);
  for (const std::string& name : stale) ::unlink((path + "/" + name).c_str());
  ::rmdir(path.c_str());  // only when nothing else is left in it
}

}  // namespace kelimora
