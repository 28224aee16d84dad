#include "stages/writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1254.h"
#include "base/utf8.h"

#include "base/codec.h"
#include "base/natural_refs.h"
#include "base/texts.h"
#include "stages/index_listener.h"
#include "output/output_file.h"
#include "base/short_string.h"
#include "stages/writing_pass.h"

namespace kelimora {
namespace {

using namespace texts;

void LabelLine(OutputFile& f, std::string_view label, long long n) {
  f.Put(label);
  f.Put('\t');
  f.Number(n);
  f.EndLine();
}

void CountLine(OutputFile& f, long long SAYI) {
  f.Put("\t[=");
  f.Number(SAYI);
  f.Put(']');
  f.EndLine();
}

// The alphabet line of an index whose letters were kept, in UTF-8: the
// alphabet line as it stands (so that a text of the alphabet's own letters
// gives the same index either way), each letter followed in brackets by
// the letters of the text that sort with it; the letters with no base in
// the alphabet in brackets after z; the signs and marks that weigh nothing
// in the order in parentheses at the end.
std::string KeptAlphabetLine(const RunState& run) {
  constexpr std::u32string_view kOrderLetters = U"abcçdDeéfgğhıijklmnñNoöpqrsştuüvwxyz";
  std::string line = cp1254::ToUtf8(kAlphabetLabel);
  auto bracket = [&](int weight, const char* open, const char* close) {
    const std::string inside = TextLettersWith(run, weight);
    if (!inside.empty()) line += std::string(" ") + open + inside + close;
  };
  for (char32_t letter : kOrderLetters) {
    line += ' ';
    utf8::Append(line, letter);
    if (letter != U'D' && letter != U'N') bracket(AlphabetWeight(letter), "[", "]");
  }
  bracket(kNoBaseLetters, "[", "]");
  bracket(kWeightlessLetters, "(", ")");
  return line;
}

Str Named(const Str& base, std::string_view ending) {
  Str name = base;
  name.append(ending);
  return name;
}

// A valid word cut at its first mark: the head word (A), the suffix (D)
// and the mark (BAS), with the record's reference (C, no leading zeros).
struct CutWord {
  std::string_view head, D, BAS, C;
};

// The state DUZENLEME carries from record to record, and one method for
// each thing a record does to the index: it is set aside as invalid, it
// adds a reference to the open sub-entry line, it begins a sub-entry, or
// it begins a head entry. Record() tells which, in the order of the
// pass's steps.
class IndexWriter {
 public:
  IndexWriter(RunState& run) : run_(run), listener_(run.listener) {
    DOSYA.Open(Named(run.DOSAD, kIndexEnding).view(), run.TextForm());
    DOSYA1.Open(Named(run.DOSAD, kProblemEnding).view(), run.TextForm());
    if (run.conventions.beside) {
      // Beside the text, under its name: texts of one folder keep theirs.
      DOSYA2.Open(Named(run.DOSAD, kHeadCountFile).view(), run.TextForm());
      DOSYA3.Open(Named(run.DOSAD, kSuffixFile).view(), run.TextForm());
    } else {
      DOSYA2.Open(kHeadCountFile, run.TextForm());
      DOSYA3.Open(kSuffixFile, run.TextForm());
    }
    DOSYA.Put(kIndexTitle);
    DOSYA.EndLine();
    DOSYA.EndLine();
    if (run.keep_letters) {
      DOSYA.Put(KeptAlphabetLine(run));
    } else {
      DOSYA.Put(AlphabetLine());
    }
    DOSYA.EndLine();
    DOSYA.EndLine();
  }

  void Record(std::string_view record, int32_t slot) {
    // Word and reference meet at the first blank. A record whose word key
    // filled the whole slot has no blank and no reference: it cannot be
    // filed, so it counts as invalid. The word's first "." and "-" say
    // where it is cut. (memchr looks at many bytes at a time: most words
    // hold neither mark, and long ones are common.)
    constexpr size_t kNone = std::string_view::npos;
    const size_t blank = record.find(' ');
    const std::string_view word = record.substr(0, blank);
    const size_t F = word.find('.'), T = word.find('-');
    if (blank == kNone || (F != kNone && T != kNone) || word[0] == '.' || word[0] == '-') {
      Invalid(record, blank, slot);
      return;
    }
    CutWord w{word, {}, {}, ShownReference(record.substr(blank + 1))};
    if (F != kNone) {
      w.head = word.substr(0, F);
      w.D = word.substr(F + 1);
      if (!w.D.empty()) w.BAS = "+";
    } else if (T != kNone) {
      w.head = word.substr(0, T + 1);
      w.D = word.substr(T + 1);
      if (!w.D.empty()) w.BAS = "-";
    }
    if (w.head == K.view() && w.D == R.view()) {
      AddReference(w, slot);
    } else if (w.head == K.view()) {
      NewSubEntry(w, slot);
    } else {
      NewHeadEntry(w, slot);
    }
  }

  void Close() {
    EndHeadEntry();
    DOSYA.EndLine();
    DOSYA.EndLine();

    LabelLine(DOSYA, Label(kTotalLabel), run_.N);
    LabelLine(DOSYA, Label(kValidLabel), run_.N - PT);
    LabelLine(DOSYA, Label(kInvalidLabel), PT);
    LabelLine(DOSYA, Label(kSubEntryLabel), IST1);
    LabelLine(DOSYA, Label(kHeadLabel), IST2);
    DOSYA1.EndLine();
    LabelLine(DOSYA1, Label(kInvalidLabel), PT);

    for (OutputFile* f : {&DOSYA, &DOSYA1, &DOSYA2, &DOSYA3}) {
      // A problem file that stays after a run without invalid words would
      // pass for this run's: failing to erase it is failing to write it.
      if (f == &DOSYA1 && PT == 0) {
        f->Erase();
      } else {
        f->Commit();
      }
      run_.failed.Note(*f);
    }
    run_.stats = {run_.N - PT, PT, IST1, IST2};
    if (listener_) listener_->End(run_);
  }

 private:
  // The decoded record, reference with its leading zeros, goes to the
  // problem file; the entry in progress goes on across it.
  void Invalid(std::string_view record, size_t blank, int32_t slot) {
    ++PT;
    if (natural_ && blank != std::string_view::npos) {
      DOSYA1.Put(record.substr(0, blank + 1));
      DOSYA1.Put(Reference(record.substr(blank + 1)));
    } else {
      DOSYA1.Put(record);
    }
    DOSYA1.EndLine();
    if (listener_) {
      const bool has_blank = blank != std::string_view::npos;
      listener_->Invalid(record.substr(0, blank), has_blank ? Reference(record.substr(blank + 1)) : std::string_view(),
                         slot);
    }
  }

  // a: the same head word and suffix: one more reference on the open line.
  void AddReference(const CutWord& w, int32_t slot) {
    DOSYA.Put(", ");
    DOSYA.Put(w.C);
    ++SAYI;
    if (listener_) listener_->Reference(w.C, slot);
  }

  // b: the same head word, another suffix: the open line ends, a new one
  // begins, and the suffix goes to EK.txt.
  void NewSubEntry(const CutWord& w, int32_t slot) {
    DOSYA.EndLine();
    BeginSubEntry(w, slot);
    SuffixLine(w);
    R.assign(w.D);
    ++IST1;
    ++SAYI;
  }

  // The head entry that ends (if one began): its line in MBS.txt, and
  // with counts its count line after the open sub-entry line.
  void EndHeadEntry() {
    if (SAYI == 0) return;
    LabelLine(DOSYA2, K.view(), SAYI);
    if (listener_) listener_->HeadEntryEnd(SAYI);
    if (run_.SAYIM == 1) {
      DOSYA.EndLine();
      CountLine(DOSYA, SAYI);
    }
  }

  // c: another head word: the entry before ends, and without counts the
  // open line ends (at the first head entry: the lead-in line); then the
  // head line and the first sub-entry of the new entry.
  void NewHeadEntry(const CutWord& w, int32_t slot) {
    EndHeadEntry();
    if (run_.SAYIM != 1) DOSYA.EndLine();
    DOSYA.Put(w.head);
    DOSYA.EndLine();
    if (listener_) listener_->HeadEntry(w.head);
    BeginSubEntry(w, slot);
    if (!w.D.empty()) SuffixLine(w);
    SAYI = 1;
    K.assign(w.head);
    R.assign(w.D);
    ++IST1;
    ++IST2;
  }

  // TAB, the head word's first byte, ".", the mark, the suffix, a blank
  // and the reference; the line stays open for more references.
  void BeginSubEntry(const CutWord& w, int32_t slot) {
    DOSYA.Put('\t');
    DOSYA.Put(FirstLetter(w.head));
    DOSYA.Put('.');
    DOSYA.Put(w.BAS);
    DOSYA.Put(w.D);
    DOSYA.Put(' ');
    DOSYA.Put(w.C);
    if (listener_) {
      listener_->SubEntry(FirstLetter(w.head), w.BAS, w.D);
      listener_->Reference(w.C, slot);
    }
  }

  // EK.txt: a line end, then mark, suffix, blank, head word.
  void SuffixLine(const CutWord& w) {
    DOSYA3.EndLine();
    DOSYA3.Put(w.BAS);
    DOSYA3.Put(w.D);
    DOSYA3.Put(' ');
    DOSYA3.Put(w.head);
  }

  // The reference as the index shows it, without leading zeros.
  std::string_view ShownReference(std::string_view key) {
    if (!natural_) return WithoutLeadingZeros(key);
    return natural::Shown(key, reference_, sizeof(reference_));
  }

  // The reference as written: a key in natural form is read back.
  std::string_view Reference(std::string_view key) {
    if (!natural_) return key;
    return std::string_view(reference_, size_t(natural::Decode(key, reference_, sizeof(reference_))));
  }

  // A label of the statistics: in UTF-8 when the letters were kept (every
  // byte put is UTF-8 then), else as it stands.
  std::string Label(std::string_view cp1254_label) const {
    return run_.keep_letters ? cp1254::ToUtf8(cp1254_label) : std::string(cp1254_label);
  }

  // The head word's first letter: its first byte, or with the letters
  // kept its first character with the marks that follow it.
  std::string_view FirstLetter(std::string_view head) const {
    if (!run_.keep_letters) return head.substr(0, 1);
    size_t n = 1;
    while (n < head.size() && (uint8_t(head[n]) & 0xC0) == 0x80) ++n;
    while (n < head.size()) {  // combining marks (U+0300-U+036F) stay with it
      const uint8_t a = uint8_t(head[n]), b = n + 1 < head.size() ? uint8_t(head[n + 1]) : 0;
      if (!((a == 0xCC && b >= 0x80) || (a == 0xCD && b < 0xB0))) break;
      n += 2;
    }
    return head.substr(0, n);
  }

  RunState& run_;
  IndexListener* listener_;
  const bool natural_ = run_.conventions.natural_refs || run_.conventions.line_numbers;
  char reference_[2 * Str::kCapacity];
  OutputFile DOSYA, DOSYA1, DOSYA2, DOSYA3;  // index, problems, MBS, EK
  Str K, R;  // head word and suffix of the entry being written
  long long SAYI = 0, PT = 0, IST1 = 0, IST2 = 0;
};

}  // namespace

std::string TextLettersWith(const RunState& run, int weight) {
  std::vector<char32_t> kept;
  if (run.decoder != nullptr && run.order != nullptr)
    for (const TextDecoder::CharacterTally& c : run.decoder->Characters())
      if (c.byte == TextDecoder::kKept) kept.push_back(LetterKeeper::Small(c.code_point));
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  std::string letters;
  for (char32_t c : kept) {
    const LetterOrder::Weight w = run.order->WeightOf(c);
    const bool with = weight == kWeightlessLetters ? w.len == 0
                      : weight == kNoBaseLetters   ? w.len > 1
                                                   : w.len == 1 && int(w.bytes) == weight;
    if (!with) continue;
    if (!letters.empty()) letters += ' ';
    if (c >= 0x300 && c < 0x370) utf8::Append(letters, 0x25CC);  // a mark, on a dotted circle
    utf8::Append(letters, c);
  }
  return letters;
}

void DUZENLEME(Console& con, RunState& run) {
  IndexWriter writer(run);
  DecodedPass(con, run, kCurrentTable,
              [&](std::string_view record, int32_t slot) { writer.Record(record, slot); });
  writer.Close();
  ShowDone(con);
}

}  // namespace kelimora
