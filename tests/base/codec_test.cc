#include <gtest/gtest.h>

#include <random>
#include <string>

#include "earlier/codec_table.h"
#include "base/codec.h"
#include "base/texts.h"

namespace kelimora {
namespace {

std::string Encode(std::string_view token, const CodecTable& t = kCurrentTable) {
  Str s;
  s.assign(token);
  AYAR1(s, t);
  return std::string(s.view());
}

std::string DecodeText(std::string_view key, const CodecTable& t = kCurrentTable) {
  Str s;
  s.assign(key);
  AYAR2(s, t);
  return std::string(s.view());
}

struct CodecCase {
  const char* token;
  const char* key;
};

TEST(CurrentCodec, EncodesTokensToKeys) {
  const CodecCase cases[] = {
      {"\xE7i\xE7""ek", "czzzziczzzzek"},  // çiçek
      {"\xFDl\xFDk", "hzzzzlhzzzzk"},       // ılık
      {"Da\xF0", "dzzzzagzzzz"},            // Dağ
      {"gel.", "gel"},
      {"a.b.", "a.b"},
      {".a", ".a"},
      {"...", ""},
      {"+5", "@yyyy5"},
      {"-ler", "@zzzzler"},
      {"\xF1", "nzzz1"},  // ñ
      {"N", "nzzz2"},
      {"ev.ler", "ev.ler"},
      {"gel-di", "gel@zzzzdi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.token), c.key) << c.token;
  }
}

TEST(CurrentCodec, KeysSortInAlphabetOrder) {
  // Each pair: the first sorts strictly before the second.
  const std::pair<const char*, const char*> pairs[] = {
      {"9a", "+5"},       {"+5", "-ler"},   {"-ler", "a"},
      {"dz", "Da\xF0"},   {"Da\xF0", "e"},  {"nz", "\xF1"},
      {"\xF1", "N"},      {"N", "o"},       {"cz", "\xE7"},
      {"h", "\xFD"},      {"\xFD", "i"},    {"(a", "0"},
      {"s", "\xFE"},      {"\xFE", "t"},    {"u", "\xFC"},
  };
  for (const auto& [a, b] : pairs) {
    EXPECT_LT(Encode(a), Encode(b)) << a << " < " << b;
  }
  // Words that begin with the letters of the alphabet line sort in the
  // line's order: the codec and the line tell the same alphabet.
  for (size_t i = 1; i < texts::kLetters.size(); ++i) {
    const std::string before = std::string(1, texts::kLetters[i - 1]) + "ab";
    const std::string after(1, texts::kLetters[i]);
    EXPECT_LT(Encode(before), Encode(after)) << i;
  }
}

TEST(CurrentCodec, SpelledOutSubstituteDecodesToItsLetter) {
  EXPECT_EQ(Encode("czzzz"), Encode("\xE7"));
  EXPECT_EQ(DecodeText("czzzz"), "\xE7");
  EXPECT_EQ(DecodeText("gel@zzzzdi 12"), "gel-di 12");
}

TEST(CurrentCodec, KeyIsCutAt255RowByRow) {
  // 60 ş then one '+': the '+' row comes first, so its substitute stands
  // at the end and the ş substitutes, growing in front of it, push it out.
  std::string token(60, char(254));
  token += '+';
  std::string key = Encode(token);
  ASSERT_EQ(key.size(), 255u);
  EXPECT_EQ(key, [] {
    std::string k;
    for (int i = 0; i < 51; ++i) k += "szzzz";
    return k;
  }());
  // A split substitute at the end stays as its bytes when decoded.
  std::string t2(52, 'a');
  t2 += std::string(41, char(231));  // 52 + 41*5 = 257
  std::string k2 = Encode(t2);
  ASSERT_EQ(k2.size(), 255u);
  EXPECT_EQ(k2.substr(252), "czz");
  EXPECT_EQ(DecodeText(k2), std::string(52, 'a') + std::string(40, char(231)) + "czz");
}

TEST(CurrentCodec, DecodingTheEncodingGivesTheTokenBack) {
  // Random tokens over the bytes a token can hold, without spelled-out
  // substitutes (no 'z' or 'y' filler) and without trailing dots.
  const std::string alphabet = "().0123456789/abcdefghijklmnopqrstuvwxDN+-\xE7\xE9\xF0\xFD\xF1\xF6\xFE\xFC";
  std::mt19937 rng(7);
  for (int n = 0; n < 20000; ++n) {
    std::string token;
    int len = 1 + int(rng() % 40);
    for (int i = 0; i < len; ++i) token += alphabet[rng() % alphabet.size()];
    while (!token.empty() && token.back() == '.') token.pop_back();
    std::string key = Encode(token);
    ASSERT_LE(key.size(), 255u);
    ASSERT_EQ(DecodeText(key), token) << token;
  }
}

TEST(ReferenceZeros, AYAR3) {
  const std::pair<const char*, const char*> cases[] = {
      {"007", "7"}, {"000", "0"}, {"0", "0"}, {"", ""}, {"0a", "a"}, {"10", "10"},
  };
  for (const auto& [in, out] : cases) {
    Str s;
    s.assign(in);
    AYAR3(s);
    EXPECT_EQ(s.view(), out) << in;
  }
}

TEST(LetterFolding, AYAR4) {
  const std::pair<int, int> cases[] = {
      {'I', 253}, {221, 'i'}, {206, 'i'}, {194, 'a'}, {219, 'u'}, {'D', 'D'},
      {'N', 'N'}, {226, 226}, {196, 196}, {'A', 'a'}, {'Z', 'z'}, {199, 231},
      {201, 233}, {208, 240}, {209, 241}, {214, 246}, {222, 254}, {220, 252},
  };
  for (auto [in, out] : cases) {
    uint8_t b = uint8_t(in);
    AYAR4(b);
    EXPECT_EQ(int(b), out) << in;
  }
}

TEST(EarlierCodec, EncodesWithFourByteSubstitutes) {
  const CodecCase cases[] = {
      {"\xFD\xFE\xFDk", "hzzzszzzhzzzk"},  // ışık
      {"\xE7i\xE7""ek", "czzziczzzek"},    // çiçek
      {"+-", "@yyy@zzz"},
      {"\xF1", "nzzz"},
      {"ahzzzb", "ahzzzb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.token, kEarlierTable), c.key) << c.token;
  }
  EXPECT_EQ(DecodeText("hzzzszzzhzzzk", kEarlierTable), "\xFD\xFE\xFDk");
  EXPECT_EQ(DecodeText("@yyy@zzz", kEarlierTable), "+-");
  EXPECT_EQ(DecodeText("ahzzzb", kEarlierTable), "a\xFD""b");
  EXPECT_LT(Encode("9a", kEarlierTable), Encode("+5", kEarlierTable));
  EXPECT_LT(Encode("+5", kEarlierTable), Encode("a", kEarlierTable));
  EXPECT_LT(Encode("nz", kEarlierTable), Encode("\xF1", kEarlierTable));
  EXPECT_LT(Encode("\xF1", kEarlierTable), Encode("o", kEarlierTable));
  EXPECT_EQ(Encode(std::string(30, char(254)), kEarlierTable).size(), 120u);
  EXPECT_EQ(Encode(std::string(31, char(254)), kEarlierTable).size(), 124u);
}

}  // namespace
}  // namespace kelimora
