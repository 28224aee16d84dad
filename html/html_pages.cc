#include "html/html_pages.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/cp1254.h"
#include "platform/way_out.h"
#include "platform/files.h"
#include "html/html_page.h"
#include "output/output_file.h"

namespace kelimora {

// Writes the pages one after another on a thread of its own, so that
// putting a page on disk goes on while the next one is made. At most one
// page waits while another is written, which bounds the memory to about
// three pages.
class HtmlPages::Writer {
 public:
  explicit Writer(OutputFile::Form form) : form_(form) {
    // Where no thread can be started, each page is written when handed
    // over.
    try {
      thread_ = way_out::HelperThread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  ~Writer() { Stop(); }

  struct Page {
    std::string name;  // output name (Windows-1254)
    std::string head, body, tail;
  };

  void Submit(Page page) {
    if (!thread_.joinable()) {
      WritePage(page);
      return;
    }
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
      WritePage(page);
    }
  }

  void WritePage(const Page& page) {
    OutputFile f;
    f.Open(page.name, form_);
    f.Put(page.head);
    f.Put(page.body);
    f.Put(page.tail);
    if (!f.Commit()) failures_.push_back({f.name(), f.error()});
  }

  OutputFile::Form form_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  Page next_;
  bool waiting_ = false, stopping_ = false;
  std::vector<std::pair<std::string, int>> failures_;  // the thread's own until it is joined
  std::thread thread_;
};

HtmlPages::HtmlPages(std::string folder, std::string prefix, std::string title, std::string first_page,
                     std::string main_class, std::string open, std::string close, size_t page_bytes,
                     bool durable)
    : folder_(std::move(folder)),
      prefix_(std::move(prefix)),
      title_(std::move(title)),
      first_page_(std::move(first_page)),
      main_class_(std::move(main_class)),
      open_(std::move(open)),
      close_(std::move(close)),
      page_bytes_(page_bytes),
      durable_(durable) {}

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
    if (int error = MakeFolder(DiskName(folder_))) {
      failures_.push_back({folder_, error});
      page_.clear();
      return;
    }
    writer_ = std::make_unique<Writer>(OutputFile::Form{false, durable_});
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

std::vector<std::pair<std::string, int>> PrunePages(const std::string& folder,
                                                    const std::vector<std::pair<std::string, int>>& kept) {
  // A page number has at most this many digits (a run writes fewer than a
  // billion pages); a longer one is not a name this program wrote.
  constexpr size_t kPageNumberDigits = 9;
  const std::string path = DiskName(folder);
  std::vector<std::string> names;
  std::vector<std::pair<std::string, int>> failures;
  if (!ListFolder(path, names)) return failures;
  for (const std::string& name : names) {
    // Only names of the pages' own form: a prefix, a number, ".html".
    for (const std::string prefix : {"d", "m", "f"}) {
      if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - 5, 5, ".html") != 0)
        continue;
      const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 5);
      if (number.empty() || number.size() > kPageNumberDigits ||
          number.find_first_not_of("0123456789") != std::string::npos || number[0] == '0')
        continue;
      int count = 0;
      for (const auto& [p, n] : kept)
        if (p == prefix) count = n;
      if (std::stoi(number) <= count) continue;
      if (int error = RemoveFile(path + "/" + name)) failures.push_back({folder + "/" + cp1254::FromUtf8(name), error});
    }
  }
  RemoveFolderIfEmpty(path);
  return failures;
}

}  // namespace kelimora
