/*
 * Builds the byte-class tables the scan reads text by, one entry per byte value with its class,
 * stored value and packed info. Each table is built once, on first use, and returned by reference.
 */
#include "text/current_classes.h"

#include <string_view>

#include "base/codec.h"

namespace kelimora {
namespace {

// The allowed set D.
constexpr std::string_view kAllowed =
    ".-+()/1234567890abcdDefghijklmnNopqrstuvwxyz"
    "\t \xE2\xEE\xFB\xE7\xE9"
    "\xF0\xFD\xF1\xF6\xFE\xFC";

ByteClasses MakeClasses() {
  ByteClasses t;
  for (int b = 0; b < 256; ++b) {
    uint8_t Q = uint8_t(b);
    if (Q == '\t' || Q == ' ') {
      t.cls[b] = ByteClasses::kBlank;
      continue;
    }
    if (Q == 226) Q = 'a';  // â
    if (Q == 238) Q = 'i';  // î
    if (Q == 251) Q = 'u';  // û
    AYAR4(Q);
    // The class is looked up after folding, so a byte is kept when its folded form is in kAllowed.
    bool allowed = kAllowed.find(char(Q)) != std::string_view::npos;
    t.cls[b] = allowed ? ByteClasses::kKeep : ByteClasses::kDrop;
    t.value[b] = Q;
  }
  // Finish adds the line-end classes and each kept byte's key growth, then packs info.
  Finish(t, kCurrentTable);
  return t;
}

}  // namespace

const ByteClasses& CurrentByteClasses() {
  static const ByteClasses table = MakeClasses();
  return table;
}

ByteClasses KeptClasses(std::string_view ascii_kept) {
  ByteClasses t;
  for (int b = 0; b < 256; ++b) {
    t.value[b] = uint8_t(b);
    if (b == '\t' || b == ' ') {
      t.cls[b] = ByteClasses::kBlank;
    } else if (b >= 0x80 || ascii_kept.find(char(b)) != std::string_view::npos) {
      t.cls[b] = ByteClasses::kKeep;
    } else {
      t.cls[b] = ByteClasses::kDrop;
    }
  }
  // This must come before packing, so that info carries the line-end class.
  t.cls[10] = t.cls[13] = t.cls[26] = ByteClasses::kLineEnd;
  // No growth bits are set, so kept bytes add nothing to the sort key.
  for (int b = 0; b < 256; ++b) t.info[b] = uint32_t(t.value[b]) | uint32_t(t.cls[b]) << 8;
  return t;
}

const ByteClasses& KeptByteClasses() {
  static const ByteClasses table = KeptClasses(".-+()/1234567890abcdefghijklmnopqrstuvwxyz");
  return table;
}

}  // namespace kelimora
