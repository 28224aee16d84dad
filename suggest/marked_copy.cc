#include "suggest/marked_copy.h"

#include "base/cp1254.h"

namespace kelimora {

void AppendInTextEncoding(std::string& out, std::string_view cp1254, bool utf8) {
  if (!utf8) {
    out.append(cp1254);
    return;
  }
  for (char c : cp1254) cp1254::AppendUtf8(out, uint8_t(c));
}

MarkedCopy::MarkedCopy(MarkingCensus& census, OutputFile& copy, bool utf8)
    : census_(census), copy_(copy), utf8_(utf8), positions_(utf8) {
  ref_start_.push_back(0);
  // A line is a reference, the word twice and some 8 bytes more: room
  // for the lines of the suggestions the census foresees, made at once.
  lines_.reserve(size_t(census.to_suggest()) * 32);
}

std::string_view MarkedCopy::reference(uint32_t ref) const {
  return {ref_text_.data() + ref_start_[ref], ref_start_[ref + 1] - ref_start_[ref]};
}

// The line's reference, kept once for the line when a word of it needs
// it; shown as the index shows it, without its leading zeros.
uint32_t MarkedCopy::CurrentRef(const RawWord& w) {
  if (w.ref_serial != ref_serial_) {
    ref_serial_ = w.ref_serial;
    std::string_view ref = w.ref;
    while (ref.size() > 1 && ref[0] == '0') ref.remove_prefix(1);
    ref_text_.append(ref.data(), ref.size());
    ref_start_.push_back(uint32_t(ref_text_.size()));
  }
  return uint32_t(ref_start_.size() - 2);
}

void MarkedCopy::Word(const RawWord& w) {
  const std::string_view raw(reinterpret_cast<const char*>(w.raw), w.raw_len);
  census_.PrefetchWord(words_ + kAhead);
  const uint32_t s = census_.ShownOf(words_++);
  if (s == kNoEntry) {
    Keep(w.raw, w.raw_len);
    return;
  }
  MarkingCensus::ShownWay& shown = census_.shown(s);
  if (shown.Noting()) shown.NoteRef(CurrentRef(w));
  if (shown.marked == nullptr || !PutMarked(w, {shown.marked, shown.marked_len})) {
    Keep(w.raw, w.raw_len);
    return;
  }
  ++suggestions_;
  line_.clear();
  AppendInTextEncoding(line_, reference(CurrentRef(w)), utf8_);
  line_.append(": ");
  line_.append(raw);
  line_.append(" -> ");
  line_.append(word_);
  line_.append("\r\n");
  lines_.append(line_.data(), line_.size());
}

bool MarkedCopy::PutMarked(const RawWord& w, std::string_view marked) {
  if (!positions_.Map(w.raw, w.raw_len, w.kept, start_, end_)) return false;
  const char* raw = reinterpret_cast<const char*>(w.raw);
  word_.clear();
  uint32_t from = 0;  // bytes of the word put so far
  int k = 0;          // folded bytes passed
  for (char c : marked) {
    if (!IsMark(c)) {
      ++k;
      continue;
    }
    // Before the character of the next folded byte; at the end, after
    // the last one and its combining marks.
    const uint32_t at = k < int(w.token.size()) ? start_[k] : end_[k - 1];
    word_.append(raw + from, at - from);
    word_.push_back(c);
    from = at;
  }
  word_.append(raw + from, w.raw_len - from);
  PutKept();
  copy_.Put(word_);
  return true;
}

}  // namespace kelimora
