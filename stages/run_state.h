// The run state the stages share. One instance lives for the whole run and
// is never reset; stages read and change it directly.
//
// The short capital names are the run's own words, kept as the stages
// name them (Turkish):
//   B      "bellek", memory: the entry list
//   N      the number of records in B, from slot 1
//   HATA   "hata", fault: what stopped the run before sorting (Hata below)
//   DOSAD  "dosya adı", file name: the base name of the input as typed
//   SAYIM  "sayım", count: 1 writes occurrence counts into the index
//   SAHA   "saha", field: the empty progress bar (49 bar cells)
//   M      the offset of the latest progress cell from the bar's start
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encodings/encoding.h"
#include "encodings/letter_keeper.h"
#include "encodings/letter_order.h"
#include "encodings/utf8_decoder.h"
#include "entries/entry_list.h"
#include "base/short_string.h"
#include "output/output_file.h"
#include "platform/files.h"

namespace kelimora {

class IndexListener;

// What HATA holds: 0 lets sorting and writing run; opening the input
// leaves its OpenResult there; a text that gave no record sets kNoRecord.
enum Hata : int16_t {
  kGoOn = 0,
  kNoRecord = 1,
  kInputNotFound = kNoSuchFile,
  kInputFolderMissing = kNoSuchFolder,
  kInputRefused = kAccessDenied,
};

// Who looks on at the progress of the stages besides the screen (the
// batch run's progress line).
class ProgressWatcher {
 public:
  virtual void Stage(std::string_view stage_line) = 0;
  // The cell at offset M (of kBarCells) was drawn.
  virtual void Cell(uint8_t M) = 0;

 protected:
  ~ProgressWatcher() = default;
};

// The progress bar of the information screen.
struct ProgressBar {
  Str SAHA;         // the empty bar
  uint8_t M = 0;    // offset of the latest progress cell from the bar's start
  ProgressWatcher* watcher = nullptr;
};

// Output files that did not end as they should, in the order met.
class FailedOutputs {
 public:
  struct Failure {
    std::string name;       // as typed, Windows-1254
    int error = 0;          // the error number (see FailureReason)
    bool in_place = false;  // written, but its folder could not be synced
  };

  void Add(std::string name, int error, bool in_place = false) {
    all_.push_back({std::move(name), error, in_place});
  }
  // Adds f unless it ended complete and synced.
  void Note(const OutputFile& f) {
    if (f.state() != OutputFile::State::kDone) Add(f.name(), f.error(), f.state() == OutputFile::State::kUnsynced);
  }
  bool empty() const { return all_.empty(); }
  const std::vector<Failure>& all() const { return all_; }
  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const Failure& f : all_) names.push_back(f.name);
    return names;
  }

 private:
  std::vector<Failure> all_;
};

struct RunState {
  explicit RunState(EntryList& list) : B(list) {}

  EntryList& B;
  int32_t N = 0;
  int16_t HATA = kGoOn;
  Str DOSAD;
  uint8_t SAYIM = 0;
  ProgressBar bar;

  // The key source ended while a key was needed to go on: the run stops at
  // once, writes nothing and ends with status 1.
  bool input_ended = false;
  // Output files that could not be written (their earlier versions kept)
  // or not synced.
  FailedOutputs failed;

  // The list filled up before the text ended: words from line cut_line on
  // (lines counted from 1, as read) are in none of the outputs.
  bool cut = false;
  long long cut_line = 0;

  // How the text was read; for a UTF-8 text, the decoder that read it
  // holds what became of the characters the code page lacks.
  Encoding encoding = Encoding::kCp1254;
  std::unique_ptr<TextDecoder> decoder;
  // The text's letters are kept as written (encodings/letter_keeper.h):
  // records hold dictionary-order keys (encodings/letter_order.h) and
  // every output is UTF-8.
  bool keep_letters = false;
  std::unique_ptr<LetterOrder> order;
  // Outputs are put on disk before they take their names (the benchmark
  // turns it off to measure what that costs).
  bool durable_outputs = true;
  // Conventions of the text and of the outputs that a batch run's options
  // choose; all off in an interactive run.
  struct Conventions {
    // Reference keys hold their runs of digits in natural form
    // (base/natural_refs.h): the writer reads them back as written.
    bool natural_refs = false;
    // No references: every token is a word, its line's number the
    // reference (in natural form).
    bool line_numbers = false;
    // '+', and the apostrophe, cut a word where they are its first mark,
    // as '.' does.
    bool plus_mark = false;
    bool apostrophe_mark = false;
    // MBS and EK beside the text, under its name.
    bool beside = false;
    // Output text files with LF line ends.
    bool lf_newlines = false;
    // The earlier edition's list by falling count.
    bool by_count = false;
  } conventions;
  bool ReadsByConventions() const {
    return conventions.natural_refs || conventions.line_numbers || conventions.plus_mark ||
           conventions.apostrophe_mark;
  }
  // The interactive run folds the letters of a UTF-8 text too, as those of
  // a Windows-1254 text (the index of a UTF-8 text before letters were
  // kept); unset, as in the program, a UTF-8 text keeps its letters.
  bool fold_utf8_letters = false;
  // Sets how the run reads its text: a UTF-8 text gets its decoder, and
  // the text outputs are written in UTF-8. With keep, a text of either
  // encoding is read by a LetterKeeper.
  void TakeEncoding(Encoding e, bool keep = false) {
    encoding = e;
    keep_letters = keep;
    if (keep) {
      auto keeper = std::make_unique<LetterKeeper>(e == Encoding::kUtf8 ? LetterKeeper::Input::kUtf8
                                                                         : LetterKeeper::Input::kCp1254);
      if (conventions.apostrophe_mark) keeper->KeepApostrophes();
      decoder = std::move(keeper);
      order = std::make_unique<LetterOrder>();
    } else if (e == Encoding::kUtf8) {
      decoder = std::make_unique<Utf8Decoder>();
    }
  }
  // The form of the run's text outputs: in the text's encoding; with the
  // letters kept, the bytes are UTF-8 already.
  OutputFile::Form TextForm() const {
    return {encoding == Encoding::kUtf8 && !keep_letters, durable_outputs, conventions.lf_newlines};
  }
  // The form of outputs made in UTF-8 already (pages, the character list).
  OutputFile::Form Utf8Form() const { return {false, durable_outputs, conventions.lf_newlines}; }

  // A rendering of the index that looks on while the writing stage files
  // it (the batch run's HTML pages); none in an interactive run.
  IndexListener* listener = nullptr;

  // What the writing stage counted, for a report outside the index.
  struct Statistics {
    long long valid = 0, invalid = 0, sub_entries = 0, head_entries = 0;
  } stats;
};

}  // namespace kelimora
