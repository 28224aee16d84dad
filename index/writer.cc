/*
 * Writes the index files from the sorted list in one DecodedPass. Each record is split at its
 * first blank into word and reference. Invalid records go to the problems file, and valid ones are
 * filed under the index's head entries and sub-entries. K and R carry the previous record's head
 * and suffix, so grouping depends on the sort order. Per-head counts go to MBS.txt and suffix
 * lines to EK.txt. Totals follow, and each file is committed, with the names of failed files
 * collected in run.failed_files.
 */
#include "index/writer.h"

#include <cstring>
#include <string_view>

#include "index/codec.h"
#include "index/output_file.h"
#include "index/writing_pass.h"
#include "index/screen_layout.h"
#include "index/short_string.h"

namespace kelimora {
namespace {

constexpr std::string_view kAlphabetLine =
    "S\xFDra: a b c \xE7 d D e \xE9 f g \xF0 h \xFD i j k l m n \xF1 N o \xF6 p q r s \xFE t u \xFC v w x y z";
constexpr std::string_view kTotalLabel = "Toplam kelime:";
constexpr std::string_view kValidLabel = "Ge\xE7"
                                         "erli kelime:";
constexpr std::string_view kInvalidLabel = "Ge\xE7"
                                           "ersiz kelime:";
constexpr std::string_view kSubEntryLabel = "Alt madde:";
constexpr std::string_view kHeadLabel = "Madde ba\xFE\xFD:";

// One line: label, tab, number, CR LF.
void LabelLine(OutputFile& f, std::string_view label, long long n) {
  f.Put(label);
  f.Put('\t');
  f.Number(n);
  f.EndLine();
}

// With SAYI 3 the line is a tab, "[=3]", then CR LF.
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

}  // namespace

void DUZENLEME(Console& con, RunState& run) {
  OutputFile DOSYA, DOSYA1, DOSYA2, DOSYA3;  // index, problems, MBS, EK
  DOSYA.Open(Named(run.DOSAD, "Dizin.txt").view());
  DOSYA1.Open(Named(run.DOSAD, "Sorun.txt").view());
  DOSYA2.Open("MBS.txt");
  DOSYA3.Open("EK.txt");

  Str K, R;  // head word and suffix of the entry being written
  long long SAYI = 0, PT = 0, IST1 = 0, IST2 = 0;

  DOSYA.Put("Dizin");
  DOSYA.EndLine();
  DOSYA.EndLine();
  DOSYA.Put(kAlphabetLine);
  DOSYA.EndLine();
  DOSYA.EndLine();

  DecodedPass(con, run, kCurrentTable, [&](std::string_view record) {

    // Word and reference meet at the first blank; one pass finds it and
    // the first "." and "-" of the word. A record whose word key filled
    // the whole slot has no blank and no reference: it cannot be filed, so
    // it counts as invalid.
    constexpr size_t kNone = std::string_view::npos;
    size_t blank = kNone, F = kNone, T = kNone;
    for (size_t k = 0; k < record.size(); ++k) {
      char c = record[k];
      if (c == ' ') {
        blank = k;
        break;
      }
      if (c == '.' && F == kNone) F = k;
      if (c == '-' && T == kNone) T = k;
    }
    std::string_view word = record.substr(0, blank);
    // A word holding both "." and "-", or starting with either, cannot be split into head and
    // suffix.
    bool invalid = blank == kNone || (F != kNone && T != kNone) || word[0] == '.' || word[0] == '-';
    if (invalid) {
      ++PT;
      DOSYA1.Put(record);
      DOSYA1.EndLine();
      return;
    }
    const std::string_view C = WithoutLeadingZeros(record.substr(blank + 1));

    std::string_view head = word, D, BAS;
    // Given the word "ev.ler", head is "ev", D is "ler" and BAS is "+". Given "ev-ler", head keeps
    // the dash as "ev-", D is "ler" and BAS is "-". A word ending in the mark gets an empty D and
    // no BAS.
    if (F != kNone) {
      head = word.substr(0, F);
      D = word.substr(F + 1);
      if (!D.empty()) BAS = "+";
    } else if (T != kNone) {
      head = word.substr(0, T + 1);
      D = word.substr(T + 1);
      if (!D.empty()) BAS = "-";
    }

    // For head "ev", BAS "+", D "ler" and reference 12, this writes a tab and then "e.+ler 12".
    auto begin_sub_entry = [&] {
      DOSYA.Put('\t');
      DOSYA.Put(head[0]);
      DOSYA.Put('.');
      DOSYA.Put(BAS);
      DOSYA.Put(D);
      DOSYA.Put(' ');
      DOSYA.Put(C);
    };
    // Each EK line begins with a line end, so EK.txt opens with an empty line.
    auto suffix_line = [&] {
      DOSYA3.EndLine();
      DOSYA3.Put(BAS);
      DOSYA3.Put(D);
      DOSYA3.Put(' ');
      DOSYA3.Put(head);
    };

    // K starts empty, so the first record always takes case c.
    if (head == K.view() && D == R.view()) {  // a: same sub-entry
      DOSYA.Put(", ");
      DOSYA.Put(C);
      ++SAYI;
    } else if (head == K.view()) {  // b: new sub-entry
      DOSYA.EndLine();
      begin_sub_entry();
      suffix_line();
      R.assign(D);
      ++IST1;
      ++SAYI;
    } else {  // c: new head entry
      // The previous head's count goes to MBS first; SAYI is 0 only before the first record. With
      // SAYIM 1, the count line closes the previous entry; otherwise a bare line end does.
      if (SAYI > 0) LabelLine(DOSYA2, K.view(), SAYI);
      if (run.SAYIM == 1) {
        if (SAYI > 0) {
          DOSYA.EndLine();
          CountLine(DOSYA, SAYI);
        }
      } else {
        DOSYA.EndLine();
      }
      DOSYA.Put(head);
      DOSYA.EndLine();
      begin_sub_entry();
      // A head with no suffix adds no EK line.
      if (!D.empty()) suffix_line();
      SAYI = 1;
      K.assign(head);
      R.assign(D);
      ++IST1;
      ++IST2;
    }
  });

  // The last head's count line, which the loop never reaches.
  if (run.SAYIM == 1 && SAYI > 0) {
    DOSYA.EndLine();
    CountLine(DOSYA, SAYI);
  }
  DOSYA.EndLine();
  DOSYA.EndLine();

  LabelLine(DOSYA, kTotalLabel, run.N);
  LabelLine(DOSYA, kValidLabel, run.N - PT);
  LabelLine(DOSYA, kInvalidLabel, PT);
  LabelLine(DOSYA, kSubEntryLabel, IST1);
  LabelLine(DOSYA, kHeadLabel, IST2);
  DOSYA1.EndLine();
  LabelLine(DOSYA1, kInvalidLabel, PT);
  if (SAYI > 0) LabelLine(DOSYA2, K.view(), SAYI);

  for (OutputFile* f : {&DOSYA, &DOSYA1, &DOSYA2, &DOSYA3}) {
    // With no invalid records, the problems file is not kept, and an earlier file of that name is
    // erased too; Erase's result is not checked.
    if (f == &DOSYA1 && PT == 0) {
      DOSYA1.Erase();
      continue;
    }
    if (!f->Commit()) run.failed_files.push_back(f->name());
  }

  ShowDone(con);
}

}  // namespace kelimora
