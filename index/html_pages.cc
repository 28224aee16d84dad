#include "index/html_pages.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/way_out.h"
#include "index/files.h"
#include "index/html_page.h"
#include "index/output_file.h"

namespace kelimora {

// Writes the pages one after another on a thread of its own, so that
// putting a page on disk goes on while the next one is made. At most one
// page waits while another is written, which bounds the memory to about
// three pages.
class HtmlPages::Writer {
 public:
  Writer() : thread_(way_out::HelperThread([this] { Run(); })) {}
  ~Writer() { Stop(); }

  struct Page {
    std::string name;  // output name (Windows-1254)
    std::string head, body, tail;
  };

  void Submit(Page page) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return !waiting_; });
    next_ = std::move(page);
    waiting_ = true;
    ready_.notify_one();
  }

  // Waits for every page submitted; returns the failures.
  std::vector<std::pair<std::string, int>> Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      ready_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return failures_;
  }

 private:
  void Run() {
    for (;;) {
      Page page;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;
        page = std::move(next_);
        waiting_ = false;
        room_.notify_one();
      }
      OutputFile f;
      f.Open(page.name, OutputFile::Bytes::kAsIs);
      f.Put(page.head);
      f.Put(page.body);
      f.Put(page.tail);
      if (!f.Commit()) failures_.push_back({f.name(), f.error()});
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_, room_;
  Page next_;
  bool waiting_ = false, stopping_ = false;
  std::vector<std::pair<std::string, int>> failures_;  // the thread's own until it is joined
  std::thread thread_;
};

HtmlPages::HtmlPages(std::string folder, std::string prefix, std::string title, std::string first_page,
                     std::string main_class, std::string open, std::string close, size_t page_bytes)
    : folder_(std::move(folder)),
      prefix_(std::move(prefix)),
      title_(std::move(title)),
      first_page_(std::move(first_page)),
      main_class_(std::move(main_class)),
      open_(std::move(open)),
      close_(std::move(close)),
      page_bytes_(page_bytes) {}

HtmlPages::~HtmlPages() = default;

int HtmlPages::Break() {
  if (page_.size() >= page_bytes_) {
    Write(false);
    ++pages_;
  }
  return pages_;
}

bool HtmlPages::Finish() {
  Write(true);
  if (writer_ != nullptr) {
    for (const auto& failure : writer_->Stop()) failures_.push_back(failure);
    writer_.reset();
  }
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
    writer_ = std::make_unique<Writer>();
  }
  if (writer_ == nullptr) {  // no folder: nothing more is written
    page_.clear();
    return;
  }
  std::string nav = "<nav class=\"pg\"><a href=\"" + first_page_ + "\">Dizin</a>";
  if (pages_ > 1) nav += "<a href=\"" + Name(pages_ - 1) + "\">&larr; " + std::to_string(pages_ - 1) + "</a>";
  nav += "<span>" + std::to_string(pages_) + "</span>";
  if (!last) nav += "<a href=\"" + Name(pages_ + 1) + "\">" + std::to_string(pages_ + 1) + " &rarr;</a>";
  nav += "</nav>\n";
  Writer::Page page;
  page.name = folder_ + "/" + Name(pages_);
  page.head = html::PageHead(title_ + " \xE2\x80\x94 " + std::to_string(pages_)) + nav + "<main class=\"" +
              main_class_ + "\">\n" + open_;
  page.body = std::move(page_);
  page.tail = close_ + "</main>\n" + nav + std::string(html::kPageTail);
  writer_->Submit(std::move(page));
  page_.clear();
  page_.reserve(page_bytes_ + (1u << 20));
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
