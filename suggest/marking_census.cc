#include "suggest/marking_census.h"

#include <algorithm>

namespace kelimora {

// A word that begins with a mark, or holds both marks, is invalid: the
// index files it as a problem, and it has no form here.
uint32_t MarkingCensus::WayFor(std::string_view token) {
  bool dot = false, dash = false;
  char bare[Token::kCapacity];
  size_t n = 0;
  for (char c : token) {
    dot |= c == '.';
    dash |= c == '-';
    if (!IsMark(c)) bare[n++] = c;
  }
  if (!dot && !dash) {
    const uint32_t f = forms_.Add(token);
    ++forms_[f].unmarked_count;
    if (forms_[f].unmarked == kNoEntry) return NewWay(f, {});
    return forms_[f].unmarked;
  }
  if (IsMark(token[0]) || (dot && dash)) return kNoEntry;
  const uint32_t f = forms_.Add({bare, n});
  for (uint32_t w = forms_[f].first; w != kNoEntry; w = ways_[w].next) {
    if (ways_[w].marked && way_text(w) == token) {
      ++ways_[w].count;
      return w;
    }
  }
  const uint32_t w = NewWay(f, token);
  ways_[w].count = 1;
  return w;
}

// A new way of form f: marked when given its text.
uint32_t MarkingCensus::NewWay(uint32_t f, std::string_view marked_text) {
  const uint32_t w = uint32_t(ways_.size());
  WordForm& form = forms_[f];
  Way& way = ways_.emplace_back();
  way.form = f;
  way.next = form.first;
  form.first = w;
  if (marked_text.empty()) {
    form.unmarked = w;
  } else {
    way.marked = true;
    way.text = uint32_t(marked_text_.size());
    way.len = uint8_t(marked_text.size());
    marked_text_.append(marked_text);
    form.marked = w;
    ++form.marked_ways;
  }
  return w;
}

void MarkingCensus::Settle() {
  uint32_t shown_ways = 0;
  actions_.assign(ways_.size(), kNothing);
  for (uint32_t w = 0; w < ways_.size(); ++w) {
    Way& way = ways_[w];
    WordForm& form = forms_[way.form];
    if (!way.marked) way.count = form.unmarked_count;
    form.count += way.count;
    if (!way.marked) to_suggest_ += way.count;
    if (!form.inconsistent()) continue;
    way.refs = shown_ways++;
    actions_[w] = !way.marked && form.suggested() ? kSuggest : kNoteRef;
  }
  refs_.assign(size_t(shown_ways) * kShownRefs, 0);
  ref_counts_.assign(shown_ways, 0);
  for (uint32_t f = 0; f < forms_.size(); ++f) {
    if (forms_[f].inconsistent()) inconsistent_.push_back(f);
    if (!forms_[f].suggested()) to_suggest_ -= forms_[f].unmarked == kNoEntry ? 0 : ways_[forms_[f].unmarked].count;
  }
  // Of forms as common, the one the text has first (a form's number is
  // the order of its first occurrence).
  std::sort(inconsistent_.begin(), inconsistent_.end(), [&](uint32_t a, uint32_t b) {
    if (forms_[a].count != forms_[b].count) return forms_[a].count > forms_[b].count;
    return a < b;
  });
}

void MarkingCensus::FindGuesses() {
  CollectParts();
  for (uint32_t f = 0; f < forms_.size(); ++f)
    if (forms_[f].marked_ways == 0) Guess(f);
  // Forms by their best split's evidence over the form's own count (a
  // word written often and never marked is most likely meant bare), then
  // the form's splits by their own evidence.
  std::vector<double> best(forms_.size(), 0);
  for (const Split& s : guesses_) best[s.form] = std::max(best[s.form], double(s.score()) / forms_[s.form].count);
  std::sort(guesses_.begin(), guesses_.end(), [&](const Split& a, const Split& b) {
    if (a.form != b.form) {
      if (best[a.form] != best[b.form]) return best[a.form] > best[b.form];
      return a.form < b.form;
    }
    if (a.score() != b.score()) return a.score() > b.score();
    if (a.head_len != b.head_len) return a.head_len < b.head_len;
    return a.mark < b.mark;
  });
}

void MarkingCensus::NoteRef(uint32_t w, uint32_t ref) {
  const uint32_t r = ways_[w].refs;
  uint32_t& n = ref_counts_[r];
  uint32_t* slots = &refs_[size_t(r) * kShownRefs];
  if (n > 0 && slots[std::min<uint32_t>(n, kShownRefs) - 1] == ref) return;
  if (n < kShownRefs) slots[n] = ref;
  if (n <= kShownRefs) ++n;
}

// The heads and suffixes of the marked ways, each with how often it
// occurs, and each suffix's commonest spelling.
void MarkingCensus::CollectParts() {
  char key[Token::kCapacity + 1];
  for (uint32_t w = 0; w < ways_.size(); ++w) {
    const Way& way = ways_[w];
    if (!way.marked) continue;
    const std::string_view text = way_text(w);
    const size_t cut = text.find_first_of(".-");
    uint64_t head = 0;
    for (size_t i = 0; i < cut; ++i) head = Roll(text[i], head);
    heads_[heads_.Add(text.substr(0, cut + 1), HeadHash(head, text[cut]))].count += way.count;
    spellings_[spellings_.Add(text.substr(cut))].count += way.count;
  }
  for (uint32_t s = 0; s < spellings_.size(); ++s) {
    const std::string_view text = spellings_.key(s);
    size_t n = 0;
    key[n++] = text[0];
    for (char c : text.substr(1))
      if (!IsMark(c)) key[n++] = c;
    uint64_t rest = 0;
    for (size_t i = n; i-- > 1;) rest = Roll(key[i], rest);
    Tally& suffix = suffixes_[suffixes_.Add({key, n}, SuffixHash(key[0], rest))];
    suffix.count += spellings_[s].count;
    if (spellings_[s].count > suffix.best_count) {
      suffix.best = s;
      suffix.best_count = spellings_[s].count;
    }
  }
}

uint64_t MarkingCensus::Mixed(uint64_t h) {
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Every way the form splits into a head the text has and a suffix it has.
void MarkingCensus::Guess(uint32_t f) {
  const std::string_view text = forms_.key(f);
  uint64_t head[Token::kCapacity + 1];  // of the form's first i bytes
  head[0] = 0;
  for (size_t i = 0; i < text.size(); ++i) head[i + 1] = Roll(text[i], head[i]);
  bool any = false;
  // From the shortest suffix to the longest; the suffixes are looked at
  // first, being few.
  uint64_t rest = 0;
  for (size_t i = text.size() - 1; i >= 1; --i) {
    rest = Roll(text[i], rest);
    for (const char* mark : {".", "-"}) {
      const uint32_t s = suffixes_.FindParts(mark, text.substr(i), SuffixHash(*mark, rest));
      if (s == kNoEntry) continue;
      const uint32_t h = heads_.FindParts(text.substr(0, i), mark, HeadHash(head[i], *mark));
      if (h == kNoEntry) continue;
      guesses_.push_back({f, uint8_t(i), *mark, suffixes_[s].best, heads_[h].count, suffixes_[s].count});
      any = true;
    }
  }
  guessed_forms_ += any;
}

}  // namespace kelimora
