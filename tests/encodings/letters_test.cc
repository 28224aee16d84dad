// Reading with the letters kept: what each character becomes, the same
// whatever pieces the text arrives in; and the order of the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "encodings/letter_keeper.h"
#include "encodings/letter_order.h"

namespace kelimora {
namespace {

// Views the text's characters as the unsigned bytes Decode takes, without copying them.
const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Decodes text fed in pieces of `piece` bytes (0: whole).
std::string Keep(std::string_view text, size_t piece = 0,
                 LetterKeeper::Input input = LetterKeeper::Input::kUtf8) {
  LetterKeeper d(input);
  std::string out;
  // A piece of 0 becomes one byte longer than the text, so the loop below runs once with the whole
  // text; an empty text skips the loop and only Finish writes.
  if (piece == 0) piece = text.size() + 1;
  // Room for the most one call may write: growth() output bytes per input byte of a piece, plus
  // slack(). The buffer is reused by every call.
  std::vector<unsigned char> buf(d.growth() * piece + d.slack());
  // With 10 bytes in pieces of 3, Decode sees 3, 3, 3 and then 1 byte, the last cut by the min
  // below.
  for (size_t from = 0; from < text.size(); from += piece) {
    const size_t n = std::min(piece, text.size() - from);
    // Decode returns how many bytes it wrote to buf, which are appended at once because the next
    // call overwrites them.
    out.append(reinterpret_cast<const char*>(buf.data()), d.Decode(Bytes(text) + from, n, buf.data()));
  }
  // Finish writes what the keeper still holds after the last piece, such as a letter a following
  // mark could still compose with; without it the end of the text is lost.
  out.append(reinterpret_cast<const char*>(buf.data()), d.Finish(buf.data()));
  return out;
}

TEST(LetterKeeper, KeepsLettersAndMarksComposedAndSmall) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  const Case cases[] = {
      {"transcription letters kept, capitals small", "\u1E24\u0101l \u1E32ur\u02BE\u0101n \u1E6Da\u014B",
       "\u1E25\u0101l \u1E33ur\u02BE\u0101n \u1E6Da\u014B"},
      {"Turkish capitals: I to \u0131, \u0130 to i, D and N small", "IRMAK \u0130ZM\u0130R Dost Nefs",
       "\u0131rmak izmir dost nefs"},
      {"long runs of ASCII, capitals among them", "KITAPLARI OKUYAN ZEYNEP, Dost ve DIGERLERI\r\nABCDEFGHJKLMNOPQRSTUVWXYZ@[`{",
       "k\u0131taplar\u0131 okuyan zeynep, dost ve d\u0131gerler\u0131\r\nabcdefghjklmnopqrstuvwxyz@[`{"},
      {"decomposed text composes", "H\u0323a\u0304l I\u0307lm c\u0327ok", "\u1E25\u0101l ilm \u00E7ok"},
      {"a mark with no composed form stays after its letter", "s\u0331ebeb", "s\u0331ebeb"},
      {"signs, symbols and emoji dropped without splitting", "\u201Cs\u00F6z\u201D ka\U0001F600lem \u00A0x",
       "s\u00F6z kalem x"},
      {"other scripts and letters kept", "\u0259 \u0391\u03B8\u03AE\u03BD\u03B1 \u0645\u0646",
       "\u0259 \u03B1\u03B8\u03AE\u03BD\u03B1 \u0645\u0646"},
      {"a byte order mark at the start goes, a stray byte too", "\xEF\xBB\xBFk\xFFu", "ku"},
      {"line ends and the end of the text pass", "a\r\nb\x1A" "c", "a\r\nb\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Keep(c.in), c.out);
    // Cut anywhere (in a sequence, between a letter and its mark), the
    // text reads the same.
    for (size_t piece : {1, 2, 3, 5}) EXPECT_EQ(Keep(c.in, piece), c.out) << piece;
  }
  // Windows-1254 bytes read as their characters: ê and â kept.
  EXPECT_EQ(Keep("R\xCAZ k\xE2r \xDE\xDDR", 0, LetterKeeper::Input::kCp1254), "r\u00EAz k\u00E2r \u015Fir");
}

TEST(LetterKeeper, TalliesWhatIsNotOfTheAlphabet) {
  LetterKeeper d;
  const std::string text = "\u1E24\u1E25\u1E25 \u00E7\u015F\u0131 \u2019 \u0101";
  // The whole text goes through in one Decode, and Finish completes the tallies before Characters
  // is read.
  std::vector<unsigned char> buf(d.growth() * text.size() + d.slack());
  d.Decode(Bytes(text), text.size(), buf.data());
  d.Finish(buf.data());
  using T = TextDecoder::CharacterTally;
  const std::vector<T> got = d.Characters();
  // Only characters outside the alphabet are tallied (ç, ş and ı are not), one entry each in code
  // point order, with whether they were kept or dropped. The capital Ḥ counts as kept although the
  // output has it small.
  const std::vector<std::pair<char32_t, int>> want = {
      {0x101, TextDecoder::kKept}, {0x1E24, TextDecoder::kKept}, {0x1E25, TextDecoder::kKept},
      {0x2019, TextDecoder::kDropped}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].code_point, want[i].first);
    EXPECT_EQ(got[i].byte, want[i].second);
  }
  // Entry 2 is ḥ, which appears twice in the text; the capital Ḥ keeps its own entry.
  EXPECT_EQ(got[2].count, 2u);
}

TEST(LetterOrder, DictionaryOrderWithHeadWordsWhole) {
  // Words as the keeper gives them, in the order their records (key,
  // blank, reference) must take.
  const std::vector<std::string> ordered = {
      "1", "a", "alem", "alem.ler", "\u0101lem", "\u02BFalem", "\u02BFalem.e", "alem-", "alem-ci", "alemler",
      "c", "\u00E7", "hal", "\u1E25al", "\u1E25\u0101l", "\u1E2Bal", "hala", "h\u00E2l\u00E2", "hal\u1E33",
      "\u0131", "i", "n", "\u00F1", "s", "s\u0331", "\u015F", "u", "\u00FC", "\u01D6", "z", "\u014B", "\u0259",
      "\u03B1"};
  LetterOrder order;
  std::vector<std::string> keys;
  for (const std::string& w : ordered) {
    char key[200];
    // Key writes at most the given size and returns the key's length; " 001" then makes the record
    // a key, a blank and a reference.
    const int n = order.Key(w, key, int(sizeof key));
    keys.emplace_back(std::string(key, size_t(n)) + " 001");
    // The word comes back from its record.
    char text[400];
    // Text rebuilds the readable record from a keyed one and returns its length.
    EXPECT_EQ(std::string(text, size_t(LetterOrder::Text(keys.back(), text))), w + " 001");
  }
  // Each key must be strictly below the next, so the words keep the listed order and no two share
  // a key.
  for (size_t i = 1; i < keys.size(); ++i)
    EXPECT_LT(keys[i - 1], keys[i]) << ordered[i - 1] << " before " << ordered[i];
}

}  // namespace
}  // namespace kelimora
