#include "index/codec.h"

#include <cstring>

namespace kelimora {

constexpr CodecTable kCurrentTable{std::array<CodecTable::Row, 12>{{
    {'+', "@yyyy"},
    {'-', "@zzzz"},
    {231, "czzzz"},  // ç
    {'D', "dzzzz"},
    {233, "ezzzz"},  // é
    {240, "gzzzz"},  // ğ
    {253, "hzzzz"},  // ı
    {241, "nzzz1"},  // ñ
    {'N', "nzzz2"},
    {246, "ozzzz"},  // ö
    {254, "szzzz"},  // ş
    {252, "uzzzz"},  // ü
}}};

namespace {

// The substitution one row at a time, exactly as the rows are ordered;
// needed only when the key would pass 255 bytes and the cut makes the
// order of rows matter.
void EncodeRowByRow(Str& JOK, const CodecTable& t) {
  char buf[255 + CodecTable::kMaxRows * 8];
  for (int row = 0; row < t.rows(); ++row) {
    for (;;) {
      const void* hit = std::memchr(JOK.s, t.letter(row), JOK.len);
      if (hit == nullptr) break;
      size_t f = size_t(static_cast<const char*>(hit) - JOK.s);
      std::memcpy(buf, JOK.s, f);
      std::memcpy(buf + f, t.substitute(row).data(), t.width());
      std::memcpy(buf + f + t.width(), JOK.s + f + 1, JOK.len - f - 1);
      JOK.assign({buf, JOK.len + size_t(t.width()) - 1});
    }
  }
}

}  // namespace

void AYAR1(Str& JOK, const CodecTable& t) {
  while (JOK.len > 0 && JOK.s[JOK.len - 1] == '.') --JOK.len;

  int letters = 0;
  for (int i = 0; i < JOK.len; ++i) letters += t.RowOf(uint8_t(JOK.s[i])) >= 0;
  if (letters == 0) return;
  int grown = JOK.len + letters * (t.width() - 1);
  if (grown > Str::kCapacity) {
    EncodeRowByRow(JOK, t);
    return;
  }
  // Substitutes never overlap and hold no table letter, so replacing all
  // letters in one pass gives what replacing them row by row gives. The
  // pass runs from the end, so the key is built in place.
  int w = grown;
  for (int r = JOK.len - 1; r >= 0; --r) {
    int row = t.RowOf(uint8_t(JOK.s[r]));
    if (row < 0) {
      JOK.s[--w] = JOK.s[r];
    } else {
      w -= t.width();
      std::memcpy(JOK.s + w, t.substitute(row).data(), t.width());
    }
  }
  JOK.len = uint8_t(grown);
}

int EncodePrefix(std::string_view token, char* out, int limit, const CodecTable& t, bool plain) {
  if (plain) {
    int n = int(token.size()) < limit ? int(token.size()) : limit;
    std::memcpy(out, token.data(), size_t(n));
    return n;
  }
  // Every byte puts down 8 bytes and keeps 1 or a substitute's width of
  // them, without a branch; the key (at most 255 bytes) is built in a
  // buffer with room for the overhang.
  char key[Str::kCapacity + 8];
  int n = 0;
  for (char c : token) {
    std::memcpy(key + n, t.Expansion(uint8_t(c)), 8);
    n += t.Step(uint8_t(c));
  }
  if (n > limit) n = limit;
  std::memcpy(out, key, size_t(n));
  return n;
}

void Decode(char* s, uint8_t& len, const CodecTable& t) {
  const int width = t.width();
  const int n = len;
  // Nothing moves until the first substitute; most keys have none.
  int r = 0;
  while (r + width <= n && !(t.Leads(uint8_t(s[r])) && t.RowAt(s + r) >= 0)) ++r;
  if (r + width > n) return;
  int w = r;
  while (r < n) {
    int row = r + width <= n && t.Leads(uint8_t(s[r])) ? t.RowAt(s + r) : -1;
    if (row >= 0) {
      s[w++] = char(t.letter(row));
      r += width;
    } else {
      s[w++] = s[r++];
    }
  }
  len = uint8_t(w);
}

void AYAR3(Str& JOK) { JOK.assign(WithoutLeadingZeros(JOK.view())); }

namespace {

constexpr std::array<uint8_t, 256> MakeFold4() {
  std::array<uint8_t, 256> f{};
  for (int b = 0; b < 256; ++b) f[b] = uint8_t(b);
  for (int b = 'A'; b <= 'Z'; ++b)
    if (b != 'D' && b != 'I' && b != 'N') f[b] = uint8_t(b + 32);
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
  return f;
}
constexpr std::array<uint8_t, 256> kFold4 = MakeFold4();

}  // namespace

void AYAR4(uint8_t& JOK) { JOK = kFold4[JOK]; }

}  // namespace kelimora
