// The run state the stages share. One instance lives for the whole run and
// is never reset; stages read and change it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encodings/encoding.h"
#include "entries/entry_list.h"
#include "base/short_string.h"
#include "encodings/utf8_decoder.h"

namespace kelimora {

class IndexListener;

struct RunState {
  explicit RunState(EntryList& list) : B(list) {}

  EntryList& B;         // the entry list
  int32_t N = 0;        // records in B, from slot 1
  int16_t HATA = 0;     // stop flag: 0 lets sorting and writing run
  Str DOSAD;            // base name of the input, as typed (Windows-1254)
  Str SAHA;             // the empty progress bar
  uint8_t M = 0;        // offset of the latest progress cell from column 16
  uint8_t SAYIM = 0;    // 1: write occurrence counts into the index

  // The key source ended while a key was needed to go on: the run stops at
  // once, writes nothing and ends with status 1.
  bool input_ended = false;
  // Output files (names as typed, Windows-1254) that could not be written;
  // their earlier versions were kept. failed_errors holds the system's
  // error number of each, in the same order.
  std::vector<std::string> failed_files;
  std::vector<int> failed_errors;
  void FileFailed(std::string name, int error) {
    failed_files.push_back(std::move(name));
    failed_errors.push_back(error);
  }

  // The list filled up before the text ended: words from line cut_line on
  // (lines counted from 1, as read) are in none of the outputs.
  bool cut = false;
  long long cut_line = 0;

  // How the text was read; for a UTF-8 text, the decoder that read it
  // holds what became of the characters the code page lacks.
  Encoding encoding = Encoding::kCp1254;
  std::unique_ptr<Utf8Decoder> decoder;

  // A rendering of the index that looks on while the writing stage files
  // it (the batch run's HTML pages); none in an interactive run.
  IndexListener* listener = nullptr;

  // What the writing stage counted, for a report outside the index.
  struct Statistics {
    long long valid = 0, invalid = 0, sub_entries = 0, head_entries = 0;
  } stats;
};

}  // namespace kelimora
