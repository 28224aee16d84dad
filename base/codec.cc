#include "base/codec.h"

#include <cstring>

#include "base/checks.h"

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

void AYAR1(Str& JOK, const CodecTable& t) {
  while (JOK.len > 0 && JOK.s[JOK.len - 1] == '.') --JOK.len;

  int letters = 0;
  for (int i = 0; i < JOK.len; ++i) letters += t.RowOf(uint8_t(JOK.s[i])) >= 0;
  if (letters == 0) return;
  int grown = JOK.len + letters * (t.width() - 1);
  // Substitutes never overlap and hold no table letter, so replacing all
  // letters in one pass gives what replacing them row by row gives; and
  // cutting commutes with substituting (a substitute brings no letter that
  // a later row could replace), so a key that passes 255 bytes is the
  // first 255 bytes of the whole key, whatever the order of the rows.
  if (grown > Str::kCapacity) {
    char key[kLongestKey];
    const int n = EncodePrefix(JOK.view(), key, Str::kCapacity, t);
    JOK.assign({key, size_t(n)});
    return;
  }
  // The pass runs from the end, so the key is built in place.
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
  // them, without a branch; the whole key is built in a buffer with room
  // for the longest one and the overhang, then its first `limit` bytes
  // are kept.
  KELIMORA_ASSERT(token.size() <= size_t(Str::kCapacity) && t.width() <= 8);
  char key[kLongestKey];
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

constexpr std::array<uint8_t, 256> kFold4 = TurkishFold(true, false);

}  // namespace

void AYAR4(uint8_t& JOK) { JOK = kFold4[JOK]; }

}  // namespace kelimora
