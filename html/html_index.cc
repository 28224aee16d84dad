#include "html/html_index.h"

#include <array>
#include <string_view>

#include "base/cp1254.h"
#include "base/texts.h"
#include "base/utf8.h"
#include "html/html_page.h"
#include "html/html_pages.h"
#include "html/html_text_view.h"
#include "stages/writer.h"
#include "output/output_file.h"

namespace kelimora {
namespace {

// A head word files under the letter of its first byte, counted from 1
// in the alphabet's order; one that begins with none of them (a digit, a
// bracket, a sign) files under 0.
using texts::kLetters;

std::array<uint8_t, 256> MakeLetterOf() {
  std::array<uint8_t, 256> of{};
  for (size_t i = 0; i < kLetters.size(); ++i) of[uint8_t(kLetters[i])] = uint8_t(i + 1);
  return of;
}
const std::array<uint8_t, 256> kLetterOf = MakeLetterOf();

using html::LinkName;

// Above the index, on screen: a check box that sets the entries as they
// are printed, each head word's sub-entries run on after it (the page
// head's style sheet does it, no script).
constexpr std::string_view kRunOnSwitch =
    "<input type=checkbox id=r><label class=r for=r>Alt maddeler art arda</label>\n";

class HtmlIndex : public IndexListener {
 public:
  HtmlIndex(RunState& run, const HtmlSource& source)
      : run_(run),
        page_bytes_(source.page_bytes > 0 ? source.page_bytes : html::kPageBytes),
        page_limit_(page_bytes_ + page_bytes_ / 4) {
    split_ = run.N > (source.one_page_records > 0 ? source.one_page_records : kOnePageRecords);
    title_ = cp1254::ToUtf8(run.DOSAD.view()) + ".txt";
    first_name_ = HtmlFirstPageName(run);
    folder_name_ = std::string(run.DOSAD.view()) + std::string(texts::kPagesEnding);
    folder_link_ = LinkName(folder_name_) + "/";
    HtmlTextView::Setup view;
    view.text = source.text;
    view.utf8 = source.utf8;
    view.keep = source.keep;
    view.records = run.N;
    view.cut_after_line = run.cut ? run.cut_line : 0;
    view.split = split_;
    view.folder = folder_name_;
    view.link_base = folder_link_;
    view.title = title_;
    view.index_page = "../" + LinkName(first_name_);
    view.keep_lines = run.N <= kToolTipRecords;
    view.page_bytes = page_bytes_;
    tool_tips_ = view.keep_lines;
    view.durable = run.durable_outputs;
    view.no_references = run.conventions.line_numbers;
    view.plus_mark = run.conventions.plus_mark;
    // This runs beside the sort, on a thread of its own: it only reads the
    // run; its failures join the run's at the end, on the writing thread.
    if (!text_.Build(view)) {
      for (const auto& [name, error] : text_.failures()) view_failures_.push_back({name.empty() ? first_name_ : name, error});
    }
    if (split_)
      index_pages_ = std::make_unique<HtmlPages>(folder_name_, "d", title_, "../" + LinkName(first_name_), "i",
                                                 std::string(kRunOnSwitch), "</dl>\n", page_bytes_, run.durable_outputs);
  }

  // The index is a definition list per letter, under the letter's heading
  // (the alphabet line's anchor): a head word is a term (<dt>), each of its
  // sub-entry lines a description (<dd>); their end tags may be left out,
  // which keeps the pages small, and an entry stands on one line of the
  // page, so that the style sheet can run its sub-entries on. In a
  // sub-entry's label the head word's initial is marked, <b> before a
  // suffix and <u> alone, so that printed the label becomes "~" and the
  // references of the head word itself follow it directly. An entry goes
  // straight onto its page and its count is put in after the head word
  // once the entry has ended.
  // A page breaks between entries once full, or in the middle of an entry
  // too big for one page, which goes on on the next page under its head
  // word again (its count then stands at its end).
  void HeadEntry(std::string_view head) override {
    if (split_) index_pages_->Break();
    head_.clear();
    Append(head_, head);
    letter_ = run_.keep_letters ? KeptLetterOf(head) : kLetterOf[uint8_t(head[0])];
    if (letter_ != 0 && letter_page_[size_t(letter_)] == 0) {  // the letter's first head word
      letter_page_[size_t(letter_)] = split_ ? index_pages_->current() : 1;
      LetterHeading();
    }
    std::string& out = List();
    out += "<dt>";
    out += head_;
    count_at_ = out.size();
  }

  void SubEntry(std::string_view initial, std::string_view mark, std::string_view suffix) override {
    const bool alone = mark.empty() && suffix.empty();
    sub_label_ = alone ? "<u>" : "<b>";
    Append(sub_label_, initial);
    sub_label_ += alone ? ".</u>" : ".</b>";
    Append(sub_label_, mark);
    Append(sub_label_, suffix);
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
    if (run_.SAYIM == 1) {
      std::string shown = " <i>[=" + std::to_string(count) + "]</i>";
      if (count_at_ == std::string::npos) {
        out += "<dd>" + shown.substr(1);  // the entry began on an earlier page
      } else {
        out.insert(count_at_, shown);
      }
    }
    out += '\n';
  }

  void Invalid(std::string_view word, std::string_view reference, int32_t slot) override {
    invalid_ += "<p>";
    Append(invalid_, word);
    invalid_ += ' ';
    Link(invalid_, reference, slot, false);
    invalid_ += "</p>\n";
  }

  void End(const RunState& run) override {
    for (const auto& [name, error] : view_failures_) run_.failed.Add(name, error);
    const RunState::Statistics& st = run.stats;
    using namespace texts;
    std::string page = html::FirstPageHeader(title_, {{kTotalLabel, run.N},
                                                      {kValidLabel, st.valid},
                                                      {kInvalidLabel, st.invalid},
                                                      {kSubEntryLabel, st.sub_entries},
                                                      {kHeadLabel, st.head_entries}});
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
      // With the letters kept, the text's letters that file under it.
      if (run_.keep_letters && kLetters[i] != 'D' && kLetters[i] != 'N')
        AppendKeptLetters(page, AlphabetWeight(cp1254::ToUnicode(uint8_t(kLetters[i]))), "[", "]");
    }
    if (run_.keep_letters) {
      AppendKeptLetters(page, kNoBaseLetters, "[", "]");
      AppendKeptLetters(page, kWeightlessLetters, "(", ")");
    }
    page += "</nav>\n</header>\n";
    List();  // an index without head words is an empty list
    if (split_) {
      if (!index_pages_->Finish()) {
        for (const auto& [name, error] : index_pages_->failures()) run_.failed.Add(name, error);
      }
      page += "<nav class=\"pg\">Dizin sayfalar\xC4\xB1: ";
      for (int p = 1; p <= index_pages_->current(); ++p)
        page += "<a href=\"" + folder_link_ + index_pages_->Name(p) + "\">" + std::to_string(p) + "</a>";
      page += "</nav>\n";
    } else {
      page += "<main class=\"i\">\n";
      page += kRunOnSwitch;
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
      WriteFirstPage(run_, page, {{"d", index_pages_->current()}, {"m", text_.pages()}});
    } else {
      WriteFirstPage(run_, page, {});
    }
  }

 private:
  std::string& Page() { return split_ ? index_pages_->page() : main_; }

  // The text's letters of this weight (TextLettersWith), if any, in the
  // alphabet line.
  void AppendKeptLetters(std::string& page, int weight, const char* open, const char* close) const {
    const std::string letters = TextLettersWith(run_, weight);
    if (letters.empty()) return;
    page += "<small>";
    page += open;
    html::AppendUtf8(page, letters);
    page += close;
    page += "</small>";
  }

  // A text of the index as HTML: Windows-1254, or UTF-8 with the letters
  // kept.
  void Append(std::string& out, std::string_view text) const {
    if (run_.keep_letters) {
      html::AppendUtf8(out, text);
    } else {
      html::AppendCp1254(out, text);
    }
  }

  // With the letters kept, a head word files under the alphabet letter of
  // its first character that weighs something in the order (ḥāl under h,
  // ʿalem under a); under 0 when that has no base in the alphabet.
  int KeptLetterOf(std::string_view head) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(head.data());
    const unsigned char* e = p + head.size();
    while (p < e) {
      char32_t c;
      const int len = utf8::Decode(p, size_t(e - p), c);
      if (len == 0) return 0;
      p += len;
      const LetterOrder::Weight w = run_.order->WeightOf(c);
      if (w.len == 0) continue;
      if (w.len > 1) return 0;
      const char32_t letter = AlphabetLetterOfWeight(int(w.bytes));
      const int byte = letter == 0 ? -1 : cp1254::FromUnicode(letter);
      return byte < 0 ? 0 : kLetterOf[uint8_t(byte)];
    }
    return 0;
  }

  // The page in the making, with its list opened when it has nothing yet.
  std::string& List() {
    std::string& out = Page();
    if (out.empty()) out += "<dl>\n";
    return out;
  }

  // The letter's heading between two lists: its id is the alphabet line's
  // anchor; printed, it stays with the entries under it.
  void LetterHeading() {
    std::string& out = Page();
    if (!out.empty()) out += "</dl>\n";
    out += "<h2 id=h" + std::to_string(letter_) + '>';
    html::AppendCp1254(out, kLetters.substr(size_t(letter_ - 1), 1));
    out += "</h2>\n<dl>\n";
  }

  void OpenSub() {
    std::string& out = Page();
    out += "<dd>";
    out += sub_label_;
    out += ' ';
    first_reference_ = true;
  }

  // The entry and its sub-entry line end here and go on at the top of the
  // next page.
  void ContinueOnNextPage() {
    Page() += '\n';
    index_pages_->Break();
    std::string& out = List();
    out += "<dt>";
    out += head_;
    out += " <i>(devam)</i>";
    count_at_ = std::string::npos;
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
    Append(out, reference);
    out += "</a>";
  }

  std::string LetterLink(int letter) const {
    std::string link;
    if (split_) link = folder_link_ + index_pages_->Name(letter_page_[size_t(letter)]);
    return link + "#h" + std::to_string(letter);
  }

  RunState& run_;
  const size_t page_bytes_;  // a page is full at this size
  const size_t page_limit_;  // a page a quarter past full breaks in the middle of an entry
  bool split_ = false, tool_tips_ = false;
  std::string title_, first_name_, folder_name_, folder_link_;
  HtmlTextView text_;
  std::unique_ptr<HtmlPages> index_pages_;
  std::vector<std::pair<std::string, int>> view_failures_;
  std::string main_;     // the one page's index
  std::string invalid_;  // the invalid words' lines
  std::string head_, sub_label_;  // as HTML
  bool first_reference_ = true;
  size_t count_at_ = std::string::npos;  // where the count goes on the page
  int letter_ = 0;
  std::array<int, 64> letter_page_{};  // the page of each letter's first head word; 0: none
};

}  // namespace

void WriteFirstPage(RunState& run, std::string_view page, const std::vector<std::pair<std::string, int>>& kept) {
  for (const auto& [name, error] : PrunePages(std::string(run.DOSAD.view()) + std::string(texts::kPagesEnding), kept))
    run.failed.Add(name, error);
  OutputFile f;
  f.Open(HtmlFirstPageName(run), run.Utf8Form());
  f.Put(page);
  f.Commit();
  run.failed.Note(f);
}

std::string HtmlFirstPageName(const RunState& run) { return std::string(run.DOSAD.view()) + std::string(texts::kHtmlEnding); }

std::unique_ptr<IndexListener> MakeHtmlIndex(RunState& run, const HtmlSource& source) {
  return std::make_unique<HtmlIndex>(run, source);
}

}  // namespace kelimora
