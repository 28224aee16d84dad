#include "suggest/suggestion_report.h"

#include <algorithm>
#include <vector>

namespace kelimora {
namespace {

// The headings, in Windows-1254: "Tutarsız biçimler", "Önerilen
// işaretler", "Tahminler".
constexpr std::string_view kInconsistentHeading = "Tutars\xFDz bi\xE7imler";
constexpr std::string_view kSuggestedHeading = "\xD6nerilen i\xFE" "aretler";
constexpr std::string_view kGuessesHeading = "Tahminler";
constexpr std::string_view kEllipsis = "\x85";  // "…"

class Report {
 public:
  Report(const MarkingCensus& census, const MarkedCopy& copy, bool utf8)
      : census_(census), copy_(copy), utf8_(utf8) {
    out_.reserve(2 * kChunk);
  }

  void Heading(std::string_view heading, long long count) {
    Folded(heading);
    out_ += ": ";
    Number(count);
    out_ += "\r\n";
  }

  // "evlerde: ev.ler.de 41 (3, 7, …); evlerde 2 (15, 22)": the ways, the
  // commonest first (of two as common, the one the text has first), each
  // with its count and first references.
  void Inconsistent(uint32_t f, OutputFile& file) {
    if (out_.size() > kChunk) PutInto(file);
    ways_.clear();
    for (uint32_t w = census_.form(f).first; w != kNoEntry; w = census_.way(w).next) ways_.push_back(w);
    std::reverse(ways_.begin(), ways_.end());  // the chain holds the latest first
    std::stable_sort(ways_.begin(), ways_.end(),
                     [&](uint32_t a, uint32_t b) { return census_.way(a).count > census_.way(b).count; });
    Folded(census_.form_text(f));
    out_ += ":";
    for (size_t i = 0; i < ways_.size(); ++i) {
      const uint32_t w = ways_[i];
      out_ += i == 0 ? " " : "; ";
      Folded(census_.way_text(w));
      out_ += ' ';
      Number(census_.way(w).count);
      out_ += " (";
      const int shown = std::min(census_.RefCount(w), MarkingCensus::kShownRefs);
      for (int r = 0; r < shown; ++r) {
        if (r > 0) out_ += ", ";
        Folded(copy_.reference(census_.Ref(w, r)));
      }
      if (census_.RefsLeftOut(w)) {
        out_ += ", ";
        Folded(kEllipsis);
      }
      out_ += ")";
    }
    out_ += "\r\n";
  }

  // "kazan 2: kaz-an (kaz- 5, -an 3); kaza.n (kaza. 4, .n 2)".
  void Guesses(OutputFile& file) {
    const std::vector<Split>& splits = census_.guesses();
    for (size_t i = 0; i < splits.size(); ++i) {
      const Split& s = splits[i];
      const std::string_view form = census_.form_text(s.form);
      const bool first = i == 0 || splits[i - 1].form != s.form;
      if (first) {
        if (i > 0) out_ += "\r\n";
        Folded(form);
        out_ += ' ';
        Number(census_.form(s.form).count);
        out_ += ": ";
        if (out_.size() > kChunk) PutInto(file);
      } else {
        out_ += "; ";
      }
      const std::string_view spelling = census_.spelling(s.suffix);
      Folded(form.substr(0, s.head_len));
      Folded(spelling);
      out_ += " (";
      Folded(form.substr(0, s.head_len));
      out_ += s.mark;
      out_ += ' ';
      Number(s.head_count);
      out_ += ", ";
      out_ += s.mark;
      Folded(form.substr(s.head_len));
      out_ += ' ';
      Number(s.suffix_count);
      out_ += ')';
    }
    if (!splits.empty()) out_ += "\r\n";
  }

  // Puts what was made so far.
  void PutInto(OutputFile& file) {
    file.Put(out_);
    out_.clear();
  }

 private:
  void Folded(std::string_view cp1254) { AppendInTextEncoding(out_, cp1254, utf8_); }
  void Number(unsigned long long n) {
    char digits[20];
    int k = 0;
    do digits[k++] = char('0' + n % 10); while ((n /= 10) > 0);
    while (k > 0) out_ += digits[--k];
  }

  // The report is made a piece at a time, each piece put into the file
  // once it is this long.
  static constexpr size_t kChunk = size_t(1) << 16;

  const MarkingCensus& census_;
  const MarkedCopy& copy_;
  bool utf8_;
  std::string out_;
  std::vector<uint32_t> ways_;
};

}  // namespace

void WriteSuggestionReport(OutputFile& out, const MarkingCensus& census, const MarkedCopy& copy, bool utf8) {
  Report report(census, copy, utf8);
  report.Heading(kInconsistentHeading, census.inconsistent().size());
  for (uint32_t f : census.inconsistent()) report.Inconsistent(f, out);
  report.Heading(kSuggestedHeading, copy.suggestions());
  report.PutInto(out);
  out.Put(copy.lines());
  report.Heading(kGuessesHeading, census.guessed_forms());
  report.Guesses(out);
  report.PutInto(out);
}

}  // namespace kelimora
