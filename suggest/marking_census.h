// The ways a text writes each word form. A form is a word folded as the
// index folds it with its morpheme marks ("." and "-") taken out; a way is
// the word with its marks, or without any. Tallied over the whole text
// first; then each form is settled: written one way only (nothing to say),
// several ways (inconsistent), its unmarked occurrences to be marked the
// one way the text marks it elsewhere (a suggestion), or never marked but
// made of a head word and a suffix the text has (a guess).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "suggest/string_table.h"
#include "text/scan.h"

namespace kelimora {

constexpr uint32_t kNoEntry = UINT32_MAX;

struct Way {
  uint32_t form = kNoEntry;  // kNoEntry: an invalid word, which no form has
  uint32_t count = 0;
  uint32_t next = kNoEntry;  // the form's next way
  bool marked = false;
  uint32_t refs = kNoEntry;  // its references, for an inconsistent form
};

struct WordForm {
  uint32_t first = kNoEntry;     // its first way
  uint32_t unmarked = kNoEntry;  // its way without marks
  uint32_t marked = kNoEntry;    // a way with marks (the one, when only one)
  uint32_t marked_ways = 0;
  uint32_t count = 0;            // occurrences
  bool inconsistent() const { return marked_ways + (unmarked != kNoEntry ? 1 : 0) > 1; }
  bool suggested() const { return marked_ways == 1 && unmarked != kNoEntry; }
};

// One way a never-marked form may split: its head word (with the mark
// after it) and a suffix the text has.
struct Split {
  uint32_t form;
  uint8_t head_len;   // bytes of the form in the head
  char mark;          // '.' or '-'
  uint32_t suffix;    // the suffix's commonest spelling (an entry of spellings)
  uint32_t head_count;
  uint32_t suffix_count;
  uint64_t score() const { return uint64_t(head_count) * suffix_count; }
};

class MarkingCensus {
 public:
  // Tallies one occurrence of a word (folded, trailing dots gone).
  void Count(std::string_view token) {
    const uint64_t h = ways_.Hash(token);
    uint32_t w = ways_.Find(token, h);
    if (w == kNoEntry) w = AddWay(token, h);
    ++ways_[w].count;
  }

  // After the whole text: the heads and suffixes, the guesses, and room
  // for the references of the inconsistent forms' ways.
  void Settle();

  uint32_t FindWay(std::string_view token) const { return ways_.Find(token); }
  const Way& way(uint32_t w) const { return ways_[w]; }
  std::string_view way_text(uint32_t w) const { return ways_.key(w); }
  const WordForm& form(uint32_t f) const { return forms_[f]; }
  std::string_view form_text(uint32_t f) const { return forms_.key(f); }
  uint32_t form_count() const { return forms_.size(); }

  // References of an inconsistent form's way: the first few, each kept
  // once.
  static constexpr int kShownRefs = 8;
  void NoteRef(uint32_t w, uint32_t ref);
  // How many were noted, and whether more were left out.
  int RefCount(uint32_t w) const { return ref_counts_[ways_[w].refs]; }
  bool RefsLeftOut(uint32_t w) const { return ref_counts_[ways_[w].refs] > kShownRefs; }
  uint32_t Ref(uint32_t w, int i) const { return refs_[size_t(ways_[w].refs) * kShownRefs + i]; }

  // The inconsistent forms, most occurrences first.
  const std::vector<uint32_t>& inconsistent() const { return inconsistent_; }
  // The guesses, best evidence first (for the form's count), a form's
  // splits together.
  const std::vector<Split>& guesses() const { return guesses_; }
  uint32_t guessed_forms() const { return guessed_forms_; }
  // The unmarked occurrences of the forms marked one way elsewhere.
  long long to_suggest() const { return to_suggest_; }
  std::string_view spelling(uint32_t s) const { return spellings_.key(s); }

 private:
  uint32_t AddWay(std::string_view token, uint64_t hash);
  void CollectParts();
  void Guess(uint32_t f);

  StringTable<Way> ways_;
  StringTable<WordForm> forms_;
  std::vector<uint32_t> inconsistent_;
  std::vector<uint32_t> refs_;
  std::vector<uint32_t> ref_counts_;

  // Heads: the part before the first mark, with the mark ("gel-", "ev.").
  // Suffixes: the mark and the rest without its marks ("-iyor", ".lerde").
  // Spellings: the mark and the rest as written (".ler.de").
  struct Tally {
    uint32_t count = 0;
    uint32_t best = kNoEntry;  // of a suffix: its commonest spelling
    uint32_t best_count = 0;
  };
  StringTable<Tally> heads_;
  StringTable<Tally> suffixes_;
  StringTable<Tally> spellings_;
  std::vector<Split> guesses_;
  uint32_t guessed_forms_ = 0;
  long long to_suggest_ = 0;
};

// The mark characters.
inline bool IsMark(char c) { return c == '.' || c == '-'; }

}  // namespace kelimora
