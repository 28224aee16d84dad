#include "stages/writer.h"

#include <string_view>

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
    DOSYA.Put(AlphabetLine());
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

    LabelLine(DOSYA, kTotalLabel, run_.N);
    LabelLine(DOSYA, kValidLabel, run_.N - PT);
    LabelLine(DOSYA, kInvalidLabel, PT);
    LabelLine(DOSYA, kSubEntryLabel, IST1);
    LabelLine(DOSYA, kHeadLabel, IST2);
    DOSYA1.EndLine();
    LabelLine(DOSYA1, kInvalidLabel, PT);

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
    DOSYA.Put(w.head[0]);
    DOSYA.Put('.');
    DOSYA.Put(w.BAS);
    DOSYA.Put(w.D);
    DOSYA.Put(' ');
    DOSYA.Put(w.C);
    if (listener_) {
      listener_->SubEntry(w.head[0], w.BAS, w.D);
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

  RunState& run_;
  IndexListener* listener_;
  const bool natural_ = run_.conventions.natural_refs || run_.conventions.line_numbers;
  char reference_[2 * Str::kCapacity];
  OutputFile DOSYA, DOSYA1, DOSYA2, DOSYA3;  // index, problems, MBS, EK
  Str K, R;  // head word and suffix of the entry being written
  long long SAYI = 0, PT = 0, IST1 = 0, IST2 = 0;
};

}  // namespace

void DUZENLEME(Console& con, RunState& run) {
  IndexWriter writer(run);
  DecodedPass(con, run, kCurrentTable,
              [&](std::string_view record, int32_t slot) { writer.Record(record, slot); });
  writer.Close();
  ShowDone(con);
}

}  // namespace kelimora
