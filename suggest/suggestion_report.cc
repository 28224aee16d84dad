#include "suggest/suggestion_report.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/cp1254.h"

namespace kelimora {
namespace {

// The headings, in Windows-1254: "Tutarsız biçimler", "Önerilen
// işaretler", "Tahminler".
constexpr std::string_view kInconsistentHeading = "Tutars\xFDz bi\xE7imler";
constexpr std::string_view kSuggestedHeading = "\xD6nerilen i\xFE" "aretler";
constexpr std::string_view kGuessesHeading = "Tahminler";
constexpr std::string_view kEllipsis = "\x85";  // "…"

// The report's pieces, put into the file: Windows-1254 bytes in the
// text's encoding.
class ReportOut {
 public:
  ReportOut(OutputFile& file, bool utf8) : file_(file), utf8_(utf8), forms_(cp1254::Utf8FormsOfBytes()) {}

  void Char(char c) { file_.Put(c); }
  void Ascii(std::string_view s) { file_.Put(s); }
  void Folded(std::string_view cp1254) {
    if (!utf8_) return file_.Put(cp1254);
    char utf8[3 * 64];
    size_t n = 0;
    for (char c : cp1254) {
      if (n + 3 > sizeof utf8) {
        file_.Put({utf8, n});
        n = 0;
      }
      const uint8_t b = uint8_t(c);
      std::memcpy(utf8 + n, forms_.bytes[b], 3);
      n += forms_.len[b];
    }
    file_.Put({utf8, n});
  }
  void Number(unsigned long long n) { file_.Number((long long)n); }

 private:
  OutputFile& file_;
  bool utf8_;
  const cp1254::Utf8Forms& forms_;
};

class Report {
 public:
  Report(const MarkingCensus& census, const MarkedCopy& copy, OutputFile& file, bool utf8)
      : census_(census), copy_(copy), file_(file), out_(file, utf8) {}

  void Heading(std::string_view heading, long long count) {
    out_.Folded(heading);
    out_.Ascii(": ");
    out_.Number(count);
    out_.Ascii("\r\n");
  }

  // "evlerde: ev.ler.de 41 (3, 7, …); evlerde 2 (15, 22)": the ways, the
  // commonest first (of two as common, the one the text has first), each
  // with its count and first references.
  void Inconsistent(uint32_t f) {
    ways_.clear();
    for (uint32_t w = census_.form(f).first; w != kNoEntry; w = census_.way(w).next) ways_.push_back(w);
    std::reverse(ways_.begin(), ways_.end());  // the chain holds the latest first
    // A form has a few ways: sorted in place, the earlier first of two as
    // common.
    for (size_t i = 1; i < ways_.size(); ++i) {
      const uint32_t w = ways_[i];
      size_t j = i;
      for (; j > 0 && census_.way(ways_[j - 1]).count < census_.way(w).count; --j) ways_[j] = ways_[j - 1];
      ways_[j] = w;
    }
    out_.Folded(census_.form_text(f));
    out_.Char(':');
    for (size_t i = 0; i < ways_.size(); ++i) {
      const uint32_t w = ways_[i];
      out_.Ascii(i == 0 ? " " : "; ");
      out_.Folded(census_.way_text(w));
      out_.Char(' ');
      out_.Number(census_.way(w).count);
      out_.Ascii(" (");
      const int shown = std::min(census_.RefCount(w), MarkingCensus::kShownRefs);
      for (int r = 0; r < shown; ++r) {
        if (r > 0) out_.Ascii(", ");
        out_.Folded(copy_.reference(census_.Ref(w, r)));
      }
      if (census_.RefsLeftOut(w)) {
        out_.Ascii(", ");
        out_.Folded(kEllipsis);
      }
      out_.Char(')');
    }
    out_.Ascii("\r\n");
  }

  // The lines of the suggestions, made while the copy was.
  void Suggestions() { file_.Put(copy_.lines()); }

  // "kazan 2: kaz-an (kaz- 5, -an 3); kaza.n (kaza. 4, .n 2)".
  void Guesses() {
    const auto& guessed = census_.guessed();
    // A form's text and splits are far from the next one's: asked for a few
    // forms ahead.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < guessed.size(); ++k) {
      if (k + kAhead < guessed.size()) {
        __builtin_prefetch(guessed[k + kAhead].text);
        __builtin_prefetch(&census_.split(guessed[k + kAhead].first));
      }
      const MarkingCensus::Guessed& g = guessed[k];
      const std::string_view form = g.form_text();
      out_.Folded(form);
      out_.Char(' ');
      out_.Number(g.count);
      out_.Ascii(": ");
      for (uint32_t i = g.first; i < g.first + g.splits; ++i) {
        const Split& s = census_.split(i);
        if (i > g.first) out_.Ascii("; ");
        out_.Folded(form.substr(0, s.head_len));
        out_.Folded(census_.spelling(s.suffix));
        out_.Ascii(" (");
        out_.Folded(form.substr(0, s.head_len));
        out_.Char(s.mark);
        out_.Char(' ');
        out_.Number(s.head_count);
        out_.Ascii(", ");
        out_.Char(s.mark);
        out_.Folded(form.substr(s.head_len));
        out_.Char(' ');
        out_.Number(s.suffix_count);
        out_.Char(')');
      }
      out_.Ascii("\r\n");
    }
  }

 private:
  const MarkingCensus& census_;
  const MarkedCopy& copy_;
  OutputFile& file_;
  ReportOut out_;
  std::vector<uint32_t> ways_;
};

}  // namespace

void WriteSuggestionReport(OutputFile& out, const MarkingCensus& census, const MarkedCopy& copy, bool utf8) {
  Report report(census, copy, out, utf8);
  report.Heading(kInconsistentHeading, census.inconsistent().size());
  for (uint32_t f : census.inconsistent()) report.Inconsistent(f);
  report.Heading(kSuggestedHeading, copy.suggestions());
  report.Suggestions();
  report.Heading(kGuessesHeading, census.guessed_forms());
  report.Guesses();
}

}  // namespace kelimora
