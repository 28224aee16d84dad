// The sort-key codec. A token becomes its sort key by replacing each of a
// few special letters with an ASCII substitute, so that plain byte order
// is the order of the extended Turkish alphabet; decoding puts the letters
// back. Both editions use this code, each with its own table.
//
// The routines keep the run's own names ("ayar": adjustment; "ek": the
// added part, a substitute):
//   AYAR1  a token to its sort key: trailing dots go, letters substituted
//   AYAR2  a sort key back to its token: substitutes replaced by letters
//   AYAR3  a reference shown without its leading zeros
//   AYAR4  a byte folded to the alphabet's small letter (Turkish rules)
//   EK1    the table's letters; EK2 their substitutes, row by row
//   JOK    the string a routine works on, in place
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <string_view>

#include "base/short_string.h"

namespace kelimora {

// A substitution table: rows of one letter (EK1) and its substitute (EK2),
// all substitutes of one width, used in row order.
class CodecTable {
 public:
  static constexpr int kMaxRows = 12;

  struct Row {
    uint8_t letter;
    std::string_view substitute;
  };

  template <size_t Rows>
  constexpr explicit CodecTable(const std::array<Row, Rows>& rows)
      : rows_(int(Rows)), width_(int(rows[0].substitute.size())) {
    static_assert(Rows <= kMaxRows);
    for (auto& r : row_of_letter_) r = -1;
    for (auto& f : leads_) f = false;
    for (auto& r : first_row_) r = -1;
    for (auto& r : second_row_) r = -1;
    for (int b = 0; b < 256; ++b) {
      expansion_[b][0] = char(b);
      step_[b] = 1;
    }
    for (int i = 0; i < rows_; ++i) {
      letter_[i] = rows[i].letter;
      for (int k = 0; k < width_; ++k) substitute_[i][k] = rows[i].substitute[k];
      row_of_letter_[rows[i].letter] = int8_t(i);
      uint8_t lead = uint8_t(rows[i].substitute[0]);
      leads_[lead] = true;
      for (int k = 0; k < width_; ++k) expansion_[rows[i].letter][k] = rows[i].substitute[k];
      step_[rows[i].letter] = uint8_t(width_);
      if (first_row_[lead] < 0) {
        first_row_[lead] = int8_t(i);
      } else {
        second_row_[lead] = int8_t(i);
      }
    }
  }

  int rows() const { return rows_; }
  int width() const { return width_; }
  uint8_t letter(int row) const { return letter_[row]; }
  std::string_view substitute(int row) const { return {substitute_[row], size_t(width_)}; }
  // Row of a table letter, or -1.
  int RowOf(uint8_t byte) const { return row_of_letter_[byte]; }
  // What a byte becomes in a sort key, padded to 8 bytes, and how many of
  // those bytes count: the byte itself, or its substitute.
  const char* Expansion(uint8_t byte) const { return expansion_[byte]; }
  int Step(uint8_t byte) const { return step_[byte]; }
  // Whether some substitute begins with this byte.
  bool Leads(uint8_t byte) const { return leads_[byte]; }
  // The row whose substitute stands at s (which has width() bytes), or -1.
  // At most two substitutes share a first byte.
  int RowAt(const char* s) const {
    int row = first_row_[uint8_t(s[0])];
    if (row < 0) return -1;
    if (Follows(s, row)) return row;
    row = second_row_[uint8_t(s[0])];
    return row >= 0 && Follows(s, row) ? row : -1;
  }

 private:
  // Whether the bytes after the lead at s are those of the row's
  // substitute. Most leads are common letters followed by anything else,
  // so the first byte compared usually decides, without a call.
  bool Follows(const char* s, int row) const {
    for (int k = 1; k < width_; ++k)
      if (s[k] != substitute_[row][k]) return false;
    return true;
  }

  int rows_;
  int width_;
  uint8_t letter_[kMaxRows]{};
  char substitute_[kMaxRows][8]{};
  int8_t row_of_letter_[256]{};
  bool leads_[256]{};
  int8_t first_row_[256]{};
  int8_t second_row_[256]{};
  char expansion_[256][8]{};
  uint8_t step_[256]{};
};

// EK1 and EK2 of the current edition: twelve letters, 5-byte substitutes.
extern const CodecTable kCurrentTable;

// Token to sort key, in place: trailing dots go, then every table letter,
// row by row and leftmost first, becomes its substitute; a key longer than
// 255 bytes keeps its first 255.
void AYAR1(Str& JOK, const CodecTable& table = kCurrentTable);

// The first `limit` (at most 255) bytes of the sort key of a token of at
// most 255 bytes that has no trailing dots: what AYAR1 gives, cut to
// `limit`; returns how many. `plain` says the token holds no table letter.
int EncodePrefix(std::string_view token, char* out, int limit, const CodecTable& table, bool plain = false);

// Room for the whole key of a 255-byte token (every byte a substitute of
// up to 8 bytes), and for the 8-byte steps that build it.
inline constexpr int kLongestKey = 255 * 8 + 8;

// Sort key (or a whole record) back to text, in place: every substitute
// becomes its letter. The text never gets longer, so this works on a list
// slot as well as on a short string.
void Decode(char* s, uint8_t& len, const CodecTable& table);
template <class S>
void AYAR2(S& JOK, const CodecTable& table = kCurrentTable) {
  Decode(JOK.s, JOK.len, table);
}

// Drops leading '0' bytes of a reference, never the last byte.
void AYAR3(Str& JOK);
inline std::string_view WithoutLeadingZeros(std::string_view ref) {
  size_t k = 0;
  while (ref.size() - k > 1 && ref[k] == '0') ++k;
  return ref.substr(k);
}

// Windows-1254 bytes folded to small letters by Turkish rules, the one
// folding both editions read by: A-Z to a-z but I to ı, İ to i, Ç Ğ Ö Ş Ü
// É Ñ to their small letters, and the circumflexed capitals Â Î Û to a i
// u. keep_d_and_n: D and N stay (the current edition's letters of their
// own); small_circumflex: â î û become a i u as well.
constexpr std::array<uint8_t, 256> TurkishFold(bool keep_d_and_n, bool small_circumflex) {
  std::array<uint8_t, 256> f{};
  for (int b = 0; b < 256; ++b) f[b] = uint8_t(b);
  for (int b = 'A'; b <= 'Z'; ++b)
    if (b != 'I' && !(keep_d_and_n && (b == 'D' || b == 'N'))) f[b] = uint8_t(b + 32);
  f['I'] = 253;  // ı
  f[221] = 'i';  // İ
  f[206] = 'i';  // Î
  f[194] = 'a';  // Â
  f[219] = 'u';  // Û
  f[199] = 231;  // Ç ç
  f[201] = 233;  // É é
  f[208] = 240;  // Ğ ğ
  f[209] = 241;  // Ñ ñ
  f[214] = 246;  // Ö ö
  f[222] = 254;  // Ş ş
  f[220] = 252;  // Ü ü
  if (small_circumflex) {
    f[226] = 'a';  // â
    f[238] = 'i';  // î
    f[251] = 'u';  // û
  }
  return f;
}

// Folds one input byte as the current edition reads it: capitals to the
// small letters of the alphabet, but D and N stay letters of their own.
void AYAR4(uint8_t& JOK);

}  // namespace kelimora
