#include "suggest/marking_census.h"

#include <algorithm>
#include <cstring>

namespace kelimora {

// Texts of natural language have a distinct word for every 10 to 50 bytes
// or so: the tables are sized for one in 32, and grow when need be.
// A text of unknown size (not a plain file) starts small.
MarkingCensus::MarkingCensus(long long text_bytes)
    : ways_table_(size_t(std::max(0LL, text_bytes) / 32)) {
  // Room for a word every five bytes, more than a text of words has: on
  // a system that backs memory only when touched it costs nothing more,
  // and where it is backed at once (Windows) it stays near the text's
  // size. A denser text makes the list grow.
  occurrences_.reserve(size_t(std::max(0LL, text_bytes) / 5 + 1));
}

void MarkingCensus::TakeWaiting() {
  const Waiting& w = waiting_words_[first_waiting_];
  first_waiting_ = (first_waiting_ + 1) % kAhead;
  --waiting_;
  occurrences_.push_back(ways_table_.Add({w.s, w.len}, w.hash));
}

// A word that begins with a mark, or holds both marks, is invalid: the
// index files it as a problem, and it has no form here. A form is the
// word without its marks, and is known by the way spelt as it: a marked
// way finds its form by looking its letters up among the ways, which gain
// the spelling (never counted, never an occurrence) when the text has it
// only marked. The marked ways are taken a few at a time, their forms
// fetched together.
void MarkingCensus::MakeForms() {
  BigArray<uint32_t> counts;
  ways_table_.Counts(counts);
  const uint32_t n = ways_table_.size();
  ways_.resize(n);
  form_of_way_.assign(n, kNoEntry);
  // A form for each way at most: room made once, not copied as it grows.
  forms_.reserve(n);
  form_way_.reserve(n);
  struct Bare {
    uint64_t hash;
    uint8_t len;
    bool valid;
    char s[Token::kCapacity];
  };
  std::vector<Bare> batch(kAhead);
  for (uint32_t first = 0; first < n; first += kAhead) {
    const uint32_t end = std::min<uint32_t>(n, first + kAhead);
    for (uint32_t w = first; w < end; ++w) {
      const std::string_view text = ways_table_.key(w);
      Bare& bare = batch[w - first];
      bool dot = false, dash = false;
      size_t len = 0;
      for (char c : text) {
        dot |= c == '.';
        dash |= c == '-';
        if (!IsMark(c)) bare.s[len++] = c;
      }
      bare.len = uint8_t(len);
      bare.valid = !IsMark(text[0]) && !(dot && dash);
      ways_[w].marked = dot || dash;
      ways_[w].count = counts[w];
      if (!bare.valid || !ways_[w].marked) continue;
      bare.hash = WordTable::Hash({bare.s, len});
      ways_table_.Prefetch(bare.hash);
    }
    for (uint32_t w = first; w < end; ++w) {
      const Bare& bare = batch[w - first];
      if (!bare.valid) continue;
      const uint32_t spelt = ways_[w].marked ? ways_table_.Add({bare.s, bare.len}, bare.hash) : w;
      if (spelt >= form_of_way_.size()) form_of_way_.resize(spelt + 1, kNoEntry);
      if (form_of_way_[spelt] == kNoEntry) {
        form_of_way_[spelt] = uint32_t(forms_.size());
        forms_.push_back(WordForm{});
        form_way_.push_back(spelt);
      }
      JoinForm(w, form_of_way_[spelt]);
    }
  }
  ways_table_.DropSlots();
  form_of_way_.release();
}

void MarkingCensus::JoinForm(uint32_t w, uint32_t f) {
  Way& way = ways_[w];
  WordForm& form = forms_[f];
  way.form = f;
  way.next = form.first;
  form.first = w;
  form.count += way.count;
  if (way.marked) {
    form.marked = w;
    ++form.marked_ways;
  } else {
    form.unmarked = w;
  }
}

void MarkingCensus::Settle() {
  while (waiting_ > 0) TakeWaiting();
  MakeForms();
  shown_of_way_.assign(ways_.size(), 0);
  size_t shown_ways = 0;
  for (uint32_t w = 0; w < ways_.size(); ++w)
    shown_ways += ways_[w].form != kNoEntry && forms_[ways_[w].form].inconsistent();
  shown_.reserve(shown_ways);
  for (uint32_t w = 0; w < ways_.size(); ++w) {
    const Way& way = ways_[w];
    if (way.form == kNoEntry) continue;
    const WordForm& form = forms_[way.form];
    if (!way.marked) to_suggest_ += way.count;
    if (!form.inconsistent()) continue;
    ShownWay shown{};
    if (!way.marked && form.suggested()) {
      const std::string_view marked = way_text(form.marked);
      shown.marked = marked.data();
      shown.marked_len = uint8_t(marked.size());
    }
    shown_.push_back(shown);
    shown_of_way_[w] = uint32_t(shown_.size());
  }
  for (uint32_t f = 0; f < form_count(); ++f) {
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
  // Room for a guess of every form and about two splits each (what a
  // text of random syllables gives), so that the lists are not copied as
  // they grow.
  guessed_.reserve(form_count());
  splits_.reserve(size_t(form_count()) * 2);
  // A form's splits come together: each form's are ordered among
  // themselves (by their own evidence), and the forms by their best
  // split's evidence over the form's own count (a word written often and
  // never marked is most likely meant bare).
  for (uint32_t f = 0; f < form_count(); ++f) {
    if (forms_[f].marked_ways != 0) continue;
    const size_t first = splits_.size();
    Guess(f);
    if (splits_.size() == first) continue;
    std::sort(splits_.begin() + first, splits_.end(), [](const Split& a, const Split& b) {
      if (a.score() != b.score()) return a.score() > b.score();
      if (a.head_len != b.head_len) return a.head_len < b.head_len;
      return a.mark < b.mark;
    });
    const double best = double(splits_[first].score()) / forms_[f].count;
    const std::string_view text = form_text(f);
    guessed_.push_back({best, text.data(), forms_[f].count, uint32_t(first), uint16_t(splits_.size() - first),
                        uint8_t(text.size())});
  }
  std::sort(guessed_.begin(), guessed_.end(), [](const Guessed& a, const Guessed& b) {
    if (a.best != b.best) return a.best > b.best;
    return a.first < b.first;  // the form the text has first
  });
}

// The heads and suffixes of the marked ways, each with how often it
// occurs, and each suffix's commonest spelling.
void MarkingCensus::CollectParts() {
  std::vector<uint64_t> head_hashes, suffix_hashes;
  for (uint32_t w = 0; w < ways_.size(); ++w) {
    const Way& way = ways_[w];
    if (!way.marked || way.form == kNoEntry) continue;
    const std::string_view text = way_text(w);
    const size_t cut = text.find_first_of(".-");
    uint64_t head = 0;
    for (size_t i = 0; i < cut; ++i) head = Roll(text[i], head);
    const uint64_t hash = HeadHash(head, text[cut]);
    if (heads_.Add(text.substr(0, cut + 1), hash, way.count) == head_hashes.size()) head_hashes.push_back(hash);
    spellings_[spellings_.Add(text.substr(cut))] += way.count;
  }
  char key[Token::kCapacity + 1];
  for (uint32_t s = 0; s < spellings_.size(); ++s) {
    const std::string_view text = spellings_.key(s);
    size_t n = 0;
    key[n++] = text[0];
    for (char c : text.substr(1))
      if (!IsMark(c)) key[n++] = c;
    uint64_t rest = 0;
    for (size_t i = n; i-- > 1;) rest = Roll(key[i], rest);
    const uint64_t hash = SuffixHash(key[0], rest);
    const uint32_t suffix = suffixes_.Add({key, n}, hash, spellings_[s]);
    if (suffix == suffix_best_.size()) {
      suffix_best_.push_back({s, spellings_[s]});
      suffix_hashes.push_back(hash);
    } else if (spellings_[s] > suffix_best_[suffix].count) {
      suffix_best_[suffix] = {s, spellings_[s]};
    }
  }
  head_filter_.Size(head_hashes.size());
  for (uint64_t hash : head_hashes) head_filter_.Add(hash);
  suffix_filter_.Size(suffix_hashes.size());
  for (uint64_t hash : suffix_hashes) suffix_filter_.Add(hash);
}

uint64_t MarkingCensus::Mixed(uint64_t h) {
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Every way the form splits into a head the text has and a suffix it has.
void MarkingCensus::Guess(uint32_t f) {
  const std::string_view text = form_text(f);
  const size_t n = text.size();
  uint64_t head[Token::kCapacity + 1];  // of the form's first i bytes
  head[0] = 0;
  for (size_t i = 0; i < n; ++i) head[i + 1] = Roll(text[i], head[i]);
  // The parts are looked up as they are spelt: a head is the form's first
  // i bytes with the mark put after them, a suffix the mark put before
  // the rest (in a copy one byte further on).
  char heads[Token::kCapacity + 1], suffixes[Token::kCapacity + 1];
  std::memcpy(heads, text.data(), n);
  std::memcpy(suffixes + 1, text.data(), n);
  // The splits whose parts both pass the filters, from the shortest
  // suffix to the longest, their parts asked for from memory at once;
  // then looked up.
  struct Candidate {
    uint64_t suffix_hash, head_hash;
    uint8_t at;
    char mark;
  };
  Candidate candidates[2 * Token::kCapacity];
  size_t count = 0;
  uint64_t rest = 0;
  for (size_t i = n - 1; i >= 1; --i) {
    rest = Roll(text[i], rest);
    for (const char mark : {'.', '-'}) {
      const uint64_t suffix_hash = SuffixHash(mark, rest);
      const uint64_t head_hash = HeadHash(head[i], mark);
      if (!suffix_filter_.MayHold(suffix_hash) || !head_filter_.MayHold(head_hash)) continue;
      suffixes_.Prefetch(suffix_hash);
      heads_.Prefetch(head_hash);
      candidates[count++] = {suffix_hash, head_hash, uint8_t(i), mark};
    }
  }
  for (size_t c = 0; c < count; ++c) {
    const Candidate& k = candidates[c];
    const size_t i = k.at;
    suffixes[i] = k.mark;
    uint32_t suffix_count = 0;
    const uint32_t s = suffixes_.Find({suffixes + i, n - i + 1}, k.suffix_hash, &suffix_count);
    suffixes[i] = text[i - 1];
    if (s == WordTable::kNone) continue;
    heads[i] = k.mark;
    uint32_t head_count = 0;
    const uint32_t h = heads_.Find({heads, i + 1}, k.head_hash, &head_count);
    heads[i] = text[i];
    if (h == WordTable::kNone) continue;
    splits_.push_back({suffix_best_[s].spelling, head_count, suffix_count, uint8_t(i), k.mark});
  }
}

}  // namespace kelimora
