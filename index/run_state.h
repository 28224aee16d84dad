// The run state the stages share. One instance lives for the whole run and
// is never reset; stages read and change it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/entry_list.h"
#include "index/short_string.h"

namespace kelimora {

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
  // their earlier versions were kept.
  std::vector<std::string> failed_files;
};

}  // namespace kelimora
