#include "stages/reading.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/codec.h"
#include "base/natural_refs.h"
#include "text/current_classes.h"

namespace kelimora {
namespace {

// With the letters kept, the order key of a long word is shortened to
// leave room for the word, a blank and a reference of this many bytes:
// the same for every record of the word, so they sort together.
constexpr int kReferenceRoom = 1 + 8;

// Slot N+1 := the first 120 bytes of the word's key (kKeep: from the
// run's LetterOrder; else the codec's), a blank, the reference key C;
// built in place in the list. A full list marks the run cut.
template <bool kKeep>
void StoreRecord(RunState& run, const Token& t, const Str& C) {
  if (run.N >= run.B.slots()) {
    run.cut = true;
    return;
  }
  RecordSpace record = run.B.Begin(run.N + 1);
  int n = kKeep ? run.order->Key(t.view(), record.data(), int(record.size()), kReferenceRoom)
                : EncodeToken(t, record.data(), int(record.size()), kCurrentTable);
  if (n < int(record.size())) {
    record[n++] = ' ';
    int c = std::min<int>(C.len, int(record.size()) - n);
    if (c > 0) std::memcpy(record.data() + n, C.s, size_t(c));
    n += c;
  }
  run.B.Commit(++run.N, n);
}

// kKeep: the letters are kept; keys come from the run's LetterOrder and a
// reference is its token as it stands.
template <bool kKeep>
struct ReferencedWords : ListSink {
  Str C;  // the line's reference key; empty until the line has one

  void LineStart() { C.clear(); }

  void Word(Token& t) {
    t.DropTrailingDots();
    if (C.empty()) {
      if constexpr (kKeep) {
        C.assign(t.view());
      } else {
        C.len = uint8_t(EncodeToken(t, C.s, Str::kCapacity, kCurrentTable));
      }
    } else {
      Store(t);
    }
  }

  void LineEnd(Token& t) {
    if (C.empty() || t.empty()) return;  // a token before any reference
    t.DropTrailingDots();
    Store(t);
  }

  void Store(const Token& t) {
    if (!t.empty()) StoreRecord<kKeep>(run, t, C);
  }
};

// The reading under the conventions a batch run's options choose: a
// loop of its own, so that the plain reading pays nothing for them.
//   natural_refs: the reference key holds its digit runs in natural form;
//   line_numbers: no token is a reference; the line's number (natural
//     form) is every word's reference;
//   plus_mark, apostrophe_mark: the first mark of a word ('.', or '+', or
//     an apostrophe, which the reading then keeps) becomes '.', and
//     apostrophes after it go as they go without the option.
// kKeep: the letters are kept (as in ReferencedWords<true>): word keys
// come from the run's LetterOrder, a reference is its token as it stands
// (or its natural form), and a token is UTF-8, not codec-encoded.
template <bool kKeep>
struct ConventionWords : ListSink {
  const std::array<bool, 256>& cuts;  // '.' and the marks chosen
  Str C{};
  long long line = 0;

  void LineStart() {
    C.clear();
    ++line;
    if (run.conventions.line_numbers) C.len = uint8_t(natural::EncodeNumber(line, C.s));
  }

  void Word(Token& t) {
    if (C.empty()) {
      TakeReference(t);
    } else {
      Store(t);
    }
  }

  void LineEnd(Token& t) {
    if (C.empty() || t.empty()) return;
    Store(t);
  }

  // The first token with a key becomes the line's reference.
  void TakeReference(Token& t) {
    if (run.conventions.apostrophe_mark) DropApostrophes(t, 0);
    t.DropTrailingDots();
    if constexpr (kKeep) {
      if (run.conventions.natural_refs) {
        C.len = uint8_t(natural::Encode(t.view(), C.s, Str::kCapacity));
      } else {
        C.assign(t.view());
      }
      return;
    }
    if (!run.conventions.natural_refs) {
      C.len = uint8_t(EncodeToken(t, C.s, Str::kCapacity, kCurrentTable));
      return;
    }
    Token natural_form;
    natural_form.len = natural::Encode(t.view(), natural_form.s, Token::kCapacity);
    natural_form.grown = t.grown;  // digits grow nothing; a cut form may overcount
    C.len = uint8_t(EncodeToken(natural_form, C.s, Str::kCapacity, kCurrentTable));
  }

  void Store(Token& t) {
    if (run.conventions.plus_mark || run.conventions.apostrophe_mark) CutAtFirstMark(t);
    t.DropTrailingDots();
    if (!t.empty()) StoreRecord<kKeep>(run, t, C);
  }

  // One look-up per byte up to the first mark: a '.' put after the token
  // (in its spare byte) ends the search.
  void CutAtFirstMark(Token& t) {
    // Folded, a '+' is a letter of the codec table: a token that grows
    // nothing holds none. Kept, a token is UTF-8 and `grown` tells
    // nothing: it is looked at whole.
    if constexpr (!kKeep) {
      if (!run.conventions.apostrophe_mark && t.grown == 0) return;
    }
    t.s[t.len] = '.';
    int k = 0;
    while (!cuts[uint8_t(t.s[k])]) ++k;
    if (k == t.len) return;
    if constexpr (!kKeep) {
      if (t.s[k] == '+') t.grown -= kCurrentTable.width() - 1;
    }
    t.s[k] = '.';
    if (run.conventions.apostrophe_mark && std::memchr(t.s + k + 1, '\'', size_t(t.len - k - 1)) != nullptr)
      DropApostrophes(t, k + 1);
  }

  static void DropApostrophes(Token& t, int from) {
    int to = from;
    for (int k = from; k < t.len; ++k)
      if (t.s[k] != '\'') t.s[to++] = t.s[k];
    t.len = to;
  }
};

// The byte classes of the current edition, with the apostrophes kept
// (both ' and the typographic one, as '), for the suffix marks.
ByteClasses ApostropheKeepingClasses() {
  ByteClasses classes = CurrentByteClasses();
  for (uint8_t b : {uint8_t('\''), uint8_t(0x92)}) {
    classes.cls[b] = ByteClasses::kKeep;
    classes.value[b] = '\'';
  }
  Finish(classes, kCurrentTable);
  return classes;
}

// The byte classes of kept letters, with the apostrophe kept (the letter
// keeper gives the typographic one as ' when told to).
ByteClasses KeptApostropheKeepingClasses() {
  ByteClasses classes = KeptByteClasses();
  classes.cls['\''] = ByteClasses::kKeep;
  classes.info['\''] = uint32_t('\'') | uint32_t(ByteClasses::kKeep) << 8;
  return classes;
}

template <bool kKeep>
void ReadByConventions(Console& con, RunState& run, TextReader& in, long long size) {
  std::array<bool, 256> cuts{};
  cuts['.'] = true;
  cuts['+'] = run.conventions.plus_mark;
  cuts['\''] = run.conventions.apostrophe_mark;
  ConventionWords<kKeep> sink{{con, run, size}, cuts};
  if (run.conventions.apostrophe_mark) {
    static const ByteClasses classes = kKeep ? KeptApostropheKeepingClasses() : ApostropheKeepingClasses();
    ReadIntoList(run, in, classes, sink);
  } else {
    ReadIntoList(run, in, kKeep ? KeptByteClasses() : CurrentByteClasses(), sink);
  }
}

}  // namespace

void ReadReferencedWords(Console& con, RunState& run, TextReader& in, long long size) {
  if (run.ReadsByConventions()) {
    if (run.keep_letters) {
      ReadByConventions<true>(con, run, in, size);
    } else {
      ReadByConventions<false>(con, run, in, size);
    }
    return;
  }
  if (run.keep_letters) {
    ReferencedWords<true> sink{{con, run, size}, {}};
    ReadIntoList(run, in, KeptByteClasses(), sink);
  } else {
    ReferencedWords<false> sink{{con, run, size}, {}};
    ReadIntoList(run, in, CurrentByteClasses(), sink);
  }
}

}  // namespace kelimora
