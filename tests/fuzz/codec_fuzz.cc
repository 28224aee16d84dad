// The sort-key codec of both editions on arbitrary bytes: encoding agrees
// with the row-by-row rule (cut to 255 bytes), decoding the encoding gives
// the token back whenever the token spells out no substitute and its key
// was not cut, decoding agrees with the row-by-row rule on any bytes and
// never lengthens a list slot, and the leading-zero and folding steps keep
// their promises.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "earlier/codec_table.h"
#include "base/codec.h"
#include "entries/entry_list.h"
#include "tests/fuzz/reference.h"

namespace kelimora {
namespace {

std::string Show(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    char buf[8];
    std::snprintf(buf, sizeof buf, c >= 32 && c < 127 && c != '\\' ? "%c" : "\\x%02X", c);
    out += buf;
  }
  return out;
}

[[noreturn]] void Fail(const char* what, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "invariant broken: %s\n  %s\n  %s\n", what, Show(a).c_str(), Show(b).c_str());
  std::abort();
}

void CheckTable(std::string_view token, const CodecTable& table, const std::vector<reference::Row>& rows) {
  Str key;
  key.assign(token);
  AYAR1(key, table);
  const std::string want_key = reference::Encode(std::string(token.substr(0, 255)), rows);
  if (key.view() != want_key) Fail("AYAR1 differs from the row-by-row rule", key.view(), want_key);

  // Round trip: every token without a spelled-out substitute whose key
  // kept all its bytes comes back without its trailing dots.
  std::string plain(token.substr(0, 255));
  while (!plain.empty() && plain.back() == '.') plain.pop_back();
  size_t letters = 0;
  for (char c : plain)
    for (const auto& r : rows) letters += c == r.letter;
  const bool cut = plain.size() + letters * (rows[0].substitute.size() - 1) > 255;
  Str back = key;
  AYAR2(back, table);
  if (!cut && !reference::SpellsOutASubstitute(plain, rows) && back.view() != plain)
    Fail("AYAR2(AYAR1(token)) is not the token", back.view(), plain);

  // Decoding any bytes, as a short string and as a record copied out of the list.
  Str any;
  any.assign(token);
  AYAR2(any, table);
  const std::string want_text = reference::Decode(std::string(token.substr(0, 255)), rows);
  if (any.view() != want_text) Fail("AYAR2 differs from the row-by-row rule", any.view(), want_text);

  RecordBuffer slot;
  slot.assign(token);
  AYAR2(slot, table);
  const std::string want_slot = reference::Decode(std::string(token.substr(0, RecordBuffer::kCapacity)), rows);
  if (slot.view() != want_slot) Fail("AYAR2 on a list slot", slot.view(), want_slot);
}

}  // namespace
}  // namespace kelimora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelimora;
  const std::string_view token(reinterpret_cast<const char*>(data), size);
  CheckTable(token, kCurrentTable, reference::CurrentRows());
  CheckTable(token, kEarlierTable, reference::EarlierRows());

  Str ref;
  ref.assign(token);
  const std::string original(ref.view());
  AYAR3(ref);
  const std::string want = reference::DropLeadingZeros(original);
  if (ref.view() != want) Fail("AYAR3", ref.view(), want);

  for (uint8_t b : token) {
    uint8_t once = b;
    AYAR4(once);
    if (once != reference::Fold(b)) Fail("AYAR4 differs from the folding table", std::string(1, char(once)),
                                         std::string(1, char(reference::Fold(b))));
    uint8_t twice = once;
    AYAR4(twice);
    if (twice != once) Fail("AYAR4 folds a folded byte again", std::string(1, char(b)), "");
  }
  return 0;
}
