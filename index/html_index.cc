#include "index/html_index.h"

#include <array>
#include <string_view>

#include "console/cp1254.h"
#include "index/html_page.h"
#include "index/html_pages.h"
#include "index/html_text_view.h"
#include "index/output_file.h"

namespace kelimora {
namespace {

// The letters of the alphabet line, in their order. A head word files
// under the letter of its first byte, counted from 1; one that begins
// with none of them (a digit, a bracket, a sign) files under 0.
constexpr std::string_view kLetters = "abc\xE7" "dDe\xE9" "fg\xF0h\xFDijklmn\xF1No\xF6pqrs\xFEtu\xFCvwxyz";

std::array<uint8_t, 256> MakeLetterOf() {
  std::array<uint8_t, 256> of{};
  for (size_t i = 0; i < kLetters.size(); ++i) of[uint8_t(kLetters[i])] = uint8_t(i + 1);
  return of;
}
const std::array<uint8_t, 256> kLetterOf = MakeLetterOf();

using html::LinkName;

class HtmlIndex : public IndexListener {
 public:
  HtmlIndex(RunState& run, const HtmlSource& source) : run_(run), page_limit_(source.page_bytes + source.page_bytes / 4) {
    split_ = run.N > source.one_page_records;
    title_ = cp1254::ToUtf8(run.DOSAD.view()) + ".txt";
    first_name_ = HtmlFirstPageName(run);
    folder_name_ = std::string(run.DOSAD.view()) + "Dizin";
    folder_link_ = LinkName(folder_name_) + "/";
    HtmlTextView::Setup view;
    view.fd = source.fd;
    view.utf8 = source.utf8;
    view.records = run.N;
    view.cut_after_line = run.cut ? run.cut_line : 0;
    view.split = split_;
    view.folder = folder_name_;
    view.link_base = folder_link_;
    view.title = title_;
    view.index_page = "../" + LinkName(first_name_);
    view.keep_lines = run.N <= kToolTipRecords;
    view.page_bytes = source.page_bytes;
    tool_tips_ = view.keep_lines;
    if (!text_.Build(view)) {
      run.FileFailed(text_.failed().empty() ? first_name_ : text_.failed(), text_.failed_error());
    }
    if (split_)
      index_pages_ = std::make_unique<HtmlPages>(folder_name_, "d", title_, "../" + LinkName(first_name_), "i", "<dl>\n",
                                                 "</dl>\n", source.page_bytes);
  }

  // The index is a definition list: a head word is a term (<dt>), each of
  // its sub-entry lines a description (<dd>); their end tags may be left
  // out, which keeps the pages small. An entry goes straight onto its page
  // and its count is put in after the head word once the entry has ended.
  // A page breaks between entries once full, or in the middle of an entry
  // too big for one page, which goes on on the next page under its head
  // word again (its count then stands at its end).
  void HeadEntry(std::string_view head) override {
    if (split_) index_pages_->Break();
    std::string& out = Page();
    head_.clear();
    html::AppendCp1254(head_, head);
    letter_ = kLetterOf[uint8_t(head[0])];
    out += "<dt";
    if (letter_page_[size_t(letter_)] == 0) {  // the letter's first head word
      letter_page_[size_t(letter_)] = split_ ? index_pages_->current() : 1;
      out += " id=h";
      out += std::to_string(letter_);
    }
    out += '>';
    out += head_;
    count_at_ = out.size();
    out += '\n';
    sub_started_ = false;
  }

  void SubEntry(char initial, std::string_view mark, std::string_view suffix) override {
    sub_label_.clear();
    html::AppendCp1254(sub_label_, std::string_view(&initial, 1));
    sub_label_ += '.';
    html::AppendCp1254(sub_label_, mark);
    html::AppendCp1254(sub_label_, suffix);
    OpenSub();
  }

  void Reference(std::string_view reference, int32_t slot) override {
    if (split_ && Page().size() >= page_limit_) ContinueOnNextPage();
    std::string& out = Page();
    if (!first_reference_) out += ", ";
    first_reference_ = false;
    Link(out, reference, slot, split_);
  }

  void HeadEntryEnd(long long count) override {
    std::string& out = Page();
    out += '\n';
    if (run_.SAYIM != 1) return;
    std::string shown = " <i>[=" + std::to_string(count) + "]</i>";
    if (count_at_ == std::string::npos) {
      out += "<dd>" + shown.substr(1) + "\n";  // the entry began on an earlier page
    } else {
      out.insert(count_at_, shown);
    }
  }

  void Invalid(std::string_view word, std::string_view reference, int32_t slot) override {
    invalid_ += "<p>";
    html::AppendCp1254(invalid_, word);
    invalid_ += ' ';
    Link(invalid_, reference, slot, false);
    invalid_ += "</p>\n";
  }

  void End(const RunState& run) override {
    std::string page = html::PageHead(title_ + " \xE2\x80\x94 Dizin");
    page += "<header>\n<h1>";
    html::AppendUtf8(page, title_);
    page += "</h1>\n";
    Statistics(page, run);
    page += "<nav class=\"abc\">S\xC4\xB1ra: ";
    for (size_t i = 0; i < kLetters.size(); ++i) {
      const int letter = int(i + 1);
      std::string shown;
      html::AppendCp1254(shown, kLetters.substr(i, 1));
      if (letter_page_[size_t(letter)] == 0) {
        page += "<span>" + shown + "</span>";
      } else {
        page += "<a href=\"" + LetterLink(letter) + "\">" + shown + "</a>";
      }
    }
    page += "</nav>\n</header>\n";
    if (split_) {
      if (!index_pages_->Finish()) {
        for (const auto& [name, error] : index_pages_->failures()) run_.FileFailed(name, error);
      }
      page += "<nav class=\"pg\">Dizin sayfalar\xC4\xB1: ";
      for (int p = 1; p <= index_pages_->current(); ++p)
        page += "<a href=\"" + folder_link_ + index_pages_->Name(p) + "\">" + std::to_string(p) + "</a>";
      page += "</nav>\n";
    } else {
      page += "<main class=\"i\"><dl>\n";
      page += main_;
      page += "</dl></main>\n";
    }
    if (!invalid_.empty()) {
      page += "<section class=\"g\">\n<h2>Ge\xC3\xA7" "ersiz kelimeler</h2>\n";
      page += invalid_;
      page += "</section>\n";
    }
    if (split_) {
      page += "<nav class=\"pg\">Metin sayfalar\xC4\xB1: ";
      for (int p = 0; p < text_.pages(); ++p)
        page += "<a href=\"" + folder_link_ + text_.PageName(p) + "\">" + std::to_string(p + 1) + "</a>";
      page += "</nav>\n";
    } else {
      page += "<section class=\"t\">\n<h2>Metin</h2>\n";
      page += text_.section();
      page += "</section>\n";
    }
    page += html::kPageTail;
    if (split_) {
      PrunePages(folder_name_, {{"d", index_pages_->current()}, {"m", text_.pages()}});
    } else {
      PrunePages(folder_name_, {});
    }
    OutputFile f;
    f.Open(first_name_, OutputFile::Bytes::kAsIs);
    f.Put(page);
    if (!f.Commit()) run_.FileFailed(f.name(), f.error());
  }

 private:
  std::string& Page() { return split_ ? index_pages_->page() : main_; }

  void OpenSub() {
    std::string& out = Page();
    if (sub_started_) out += '\n';  // the sub-entry line before ends
    out += "<dd>";
    out += sub_label_;
    out += ' ';
    first_reference_ = true;
    sub_started_ = true;
  }

  // The entry and its sub-entry line end here and go on at the top of the
  // next page.
  void ContinueOnNextPage() {
    Page() += '\n';
    index_pages_->Break();
    std::string& out = Page();
    out += "<dt>";
    out += head_;
    out += " <i>(devam)</i>\n";
    count_at_ = std::string::npos;
    sub_started_ = false;
    OpenSub();
  }

  void Link(std::string& out, std::string_view reference, int32_t slot, bool from_folder) {
    const int32_t ordinal = run_.B.StoredAt(slot);
    out += "<a href=";
    text_.AppendLink(out, ordinal, from_folder);
    if (tool_tips_) {
      out += " title=\"";
      out += text_.LineOf(ordinal);
      out += '"';
    }
    out += '>';
    html::AppendCp1254(out, reference);
    out += "</a>";
  }

  std::string LetterLink(int letter) const {
    std::string link;
    if (split_) link = folder_link_ + index_pages_->Name(letter_page_[size_t(letter)]);
    return link + "#h" + std::to_string(letter);
  }

  void Statistics(std::string& page, const RunState& run) {
    const RunState::Statistics& st = run.stats;
    const std::pair<const char*, long long> rows[] = {
        {"Toplam kelime:", run.N},    {"Ge\xC3\xA7" "erli kelime:", st.valid},
        {"Ge\xC3\xA7" "ersiz kelime:", st.invalid}, {"Alt madde:", st.sub_entries},
        {"Madde ba\xC5\x9f\xC4\xB1:", st.head_entries},
    };
    page += "<table class=\"st\">\n";
    for (const auto& [label, n] : rows)
      page += "<tr><td>" + std::string(label) + "</td><td>" + std::to_string(n) + "</td></tr>\n";
    page += "</table>\n";
  }

  RunState& run_;
  const size_t page_limit_;  // a page a quarter past full breaks in the middle of an entry
  bool split_ = false, tool_tips_ = false;
  std::string title_, first_name_, folder_name_, folder_link_;
  HtmlTextView text_;
  std::unique_ptr<HtmlPages> index_pages_;
  std::string main_;     // the one page's index
  std::string invalid_;  // the invalid words' lines
  std::string head_, sub_label_;  // as HTML
  bool first_reference_ = true, sub_started_ = false;
  size_t count_at_ = std::string::npos;  // where the count goes on the page
  int letter_ = 0;
  std::array<int, 64> letter_page_{};  // the page of each letter's first head word; 0: none
};

}  // namespace

std::string HtmlFirstPageName(const RunState& run) { return std::string(run.DOSAD.view()) + "Dizin.html"; }

std::unique_ptr<IndexListener> MakeHtmlIndex(RunState& run, const HtmlSource& source) {
  return std::make_unique<HtmlIndex>(run, source);
}

}  // namespace kelimora
