// What the writing stage files, event by event, for a rendering of the
// index other than its text files (the HTML pages). The text files do not
// go through it: a listener only looks on. Every method has a default that
// does nothing, so a listener takes only what it shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "stages/run_state.h"

namespace kelimora {

// The text an HTML rendering reads again for its view of the text.
struct HtmlSource {
  const InputFile* text = nullptr;  // the text, open, to be read again
  bool utf8 = false;  // the text is UTF-8 (else Windows-1254)
  bool keep = false;  // its letters are kept as written (stages see UTF-8)
  // Where the pages split; 0 keeps the renderer's own limits. Tests lower
  // them, so that a text of a few lines shows the pages of a large one.
  int32_t one_page_records = 0;
  size_t page_bytes = 0;
};

class IndexListener {
 public:
  virtual ~IndexListener() = default;

  // The current edition's index, in the order of the index file. `slot` is
  // the record's place in the sorted list (its reading ordinal is the
  // list's StoredAt(slot)). Texts are Windows-1254, as in the files (UTF-8
  // when the letters are kept).
  virtual void HeadEntry(std::string_view /*head*/) {}
  // A sub-entry line begins: the head word's first letter, the mark ("",
  // "+" or "-") and the suffix.
  virtual void SubEntry(std::string_view /*initial*/, std::string_view /*mark*/, std::string_view /*suffix*/) {}
  // One more reference on the open sub-entry line (leading zeros gone).
  virtual void Reference(std::string_view /*reference*/, int32_t /*slot*/) {}
  // The head entry that began last ends with this many valid records.
  virtual void HeadEntryEnd(long long /*count*/) {}
  // An invalid record: its word and its reference as stored.
  virtual void Invalid(std::string_view /*word*/, std::string_view /*reference*/, int32_t /*slot*/) {}

  // The earlier edition's frequency list: one entry per distinct word.
  virtual void Entry(std::string_view /*word*/, long long /*count*/) {}

  // After the last record; the statistics are in run.stats.
  virtual void End(const RunState& /*run*/) {}
};

}  // namespace kelimora
