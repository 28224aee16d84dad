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

#include "suggest/big_array.h"
#include "suggest/hash_filter.h"
#include "suggest/string_table.h"
#include "suggest/word_table.h"
#include "text/scan.h"

namespace kelimora {

constexpr uint32_t kNoEntry = UINT32_MAX;

// A way is one spelling of a word in the text (folded, trailing dots
// gone), numbered in the order the text first has it.
struct Way {
  uint32_t form = kNoEntry;  // none for an invalid word
  uint32_t count = 0;
  uint32_t next = kNoEntry;  // the form's next way
  bool marked = false;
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
  uint32_t suffix;    // the suffix's commonest spelling (an entry of spellings)
  uint32_t head_count;
  uint32_t suffix_count;
  uint8_t head_len;   // bytes of the form in the head
  char mark;          // '.' or '-'
  uint64_t score() const { return uint64_t(head_count) * suffix_count; }
};

class MarkingCensus {
 public:
  // `text_bytes`: the size of the text, by which the tables are sized.
  explicit MarkingCensus(long long text_bytes);

  // Tallies one occurrence of a word (folded, trailing dots gone), the
  // next of the text. Its look-up waits until a few more words have come,
  // so that memory is fetched for them all at once.
  void Count(std::string_view token) {
    if (waiting_ == kAhead) TakeWaiting();
    Waiting& w = waiting_words_[(first_waiting_ + waiting_++) % kAhead];
    for (size_t i = 0; i < token.size(); ++i) w.s[i] = token[i];  // a few bytes: no call
    w.len = uint8_t(token.size());
    w.hash = WordTable::Hash(token);
    ways_table_.Prefetch(w.hash);
  }

  // After the whole text: the inconsistent forms, and room for the
  // references of their ways.
  void Settle();
  // Then, beside the second reading (which notes references and touches
  // nothing else): the heads and suffixes, and the guesses.
  void FindGuesses();

  // What the second reading does with the text's n-th word: nothing
  // (kNoEntry), or note its reference and maybe mark it, as its shown
  // way says. Found in one look at memory, which PrefetchWord asks for
  // ahead: most words need nothing, and their ways are all over.
  uint32_t ShownOf(size_t n) const {
    const uint32_t s = n < occurrences_.size() ? shown_of_way_[occurrences_[n]] : 0;
    return s == 0 ? kNoEntry : s - 1;
  }
  void PrefetchWord(size_t n) const {
    if (n < occurrences_.size()) __builtin_prefetch(&shown_of_way_[occurrences_[n]]);
  }
  const Way& way(uint32_t w) const { return ways_[w]; }
  std::string_view way_text(uint32_t w) const { return ways_table_.key(w); }
  const WordForm& form(uint32_t f) const { return forms_[f]; }
  std::string_view form_text(uint32_t f) const { return ways_table_.key(form_way_[f]); }
  uint32_t form_count() const { return uint32_t(forms_.size()); }

  // A way of an inconsistent form, as the second reading sees it: its
  // first few references, each kept once, and for the unmarked way of a
  // form marked one way elsewhere, that marking.
  static constexpr int kShownRefs = 8;
  struct ShownWay {
    uint32_t refs[kShownRefs];
    uint32_t noted;      // kShownRefs + 1 once some were left out
    uint8_t marked_len;
    const char* marked;  // the marking to suggest, or null
    bool Noting() const { return noted <= kShownRefs; }
    void NoteRef(uint32_t ref) {
      if (noted > 0 && refs[(noted < kShownRefs ? noted : kShownRefs) - 1] == ref) return;
      if (noted < kShownRefs) refs[noted] = ref;
      ++noted;
    }
  };
  ShownWay& shown(uint32_t s) { return shown_[s]; }
  // Of a way of an inconsistent form: how many references were noted,
  // whether more were left out, and each.
  int RefCount(uint32_t w) const { return int(shown_[shown_of_way_[w] - 1].noted); }
  bool RefsLeftOut(uint32_t w) const { return shown_[shown_of_way_[w] - 1].noted > kShownRefs; }
  uint32_t Ref(uint32_t w, int i) const { return shown_[shown_of_way_[w] - 1].refs[i]; }

  // The inconsistent forms, most occurrences first.
  const std::vector<uint32_t>& inconsistent() const { return inconsistent_; }
  // The forms guessed, best evidence first, each with its splits (best
  // evidence first, for the form's count).
  struct Guessed {
    double best;
    const char* text;  // the form's, kept here for the report, which
                       // takes the forms in no order of their own
    uint32_t count;    // occurrences of the form
    uint32_t first;    // its splits: as the forms come in the text
    uint16_t splits;
    uint8_t len;
    std::string_view form_text() const { return {text, len}; }
  };
  const BigArray<Guessed>& guessed() const { return guessed_; }
  const Split& split(uint32_t i) const { return splits_[i]; }
  uint32_t guessed_forms() const { return uint32_t(guessed_.size()); }
  // The unmarked occurrences of the forms marked one way elsewhere.
  long long to_suggest() const { return to_suggest_; }
  std::string_view spelling(uint32_t s) const { return spellings_.key(s); }

 private:
  // Looks up the word that waited longest.
  void TakeWaiting();
  // The forms of the ways, and each form's ways.
  void MakeForms();
  void JoinForm(uint32_t w, uint32_t f);
  void CollectParts();
  void Guess(uint32_t f);
  // The hashes of the heads and suffixes: rolled a letter at a time, so
  // that Guess hashes every split of a form in one pass each way. A
  // suffix's rest is rolled from its end; a head from its start.
  static uint64_t Roll(char c, uint64_t h) { return h * 0x100000001B3ull + uint8_t(c) + 1; }
  static uint64_t Mixed(uint64_t h);
  static uint64_t SuffixHash(char mark, uint64_t rest) { return Mixed(Roll(mark, rest)); }
  static uint64_t HeadHash(uint64_t head, char mark) { return Mixed(Roll(mark, head ^ 0x5BD1E995ull)); }

  // The words as the text spells them, and the forms; each form with its
  // ways, which are few, in a list, and the way spelt as it.
  WordTable ways_table_;
  BigArray<Way> ways_;
  BigArray<WordForm> forms_;
  BigArray<uint32_t> form_way_;
  BigArray<uint32_t> form_of_way_;  // while the forms are made
  // The way of every word of the text, in order: the second reading
  // finds each word's way here instead of looking it up again.
  BigArray<uint32_t> occurrences_;
  // The words counted but not yet looked up, oldest first.
  static constexpr int kAhead = 16;
  struct Waiting {
    uint64_t hash;
    uint8_t len;
    char s[Token::kCapacity];
  };
  Waiting waiting_words_[kAhead];
  int first_waiting_ = 0;
  int waiting_ = 0;
  BigArray<uint32_t> shown_of_way_;  // a way's shown way + 1, 0 for none
  BigArray<ShownWay> shown_;
  std::vector<uint32_t> inconsistent_;

  // Heads: the part before the first mark, with the mark ("gel-", "ev.").
  // Suffixes: the mark and the rest without its marks ("-iyor", ".lerde").
  // Spellings: the mark and the rest as written (".ler.de").
  WordTable heads_{0};
  WordTable suffixes_{0};
  HashFilter head_filter_, suffix_filter_;
  StringTable<uint32_t> spellings_;  // with how often each occurs
  // A suffix's commonest spelling, and how often that occurs.
  struct Best {
    uint32_t spelling;
    uint32_t count;
  };
  std::vector<Best> suffix_best_;
  BigArray<Split> splits_;
  BigArray<Guessed> guessed_;
  long long to_suggest_ = 0;
};

// The mark characters.
inline bool IsMark(char c) { return c == '.' || c == '-'; }

}  // namespace kelimora
