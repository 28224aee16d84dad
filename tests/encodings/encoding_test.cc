// Texts in UTF-8: telling the encoding, decoding to Windows-1254 bytes,
// and reading a decoded text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/cp1254.h"
#include "apps/earlier_edition.h"
#include "apps/current_edition.h"
#include "encodings/encoding.h"
#include "text/text_reader.h"
#include "encodings/utf8_decoder.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::StageRun;
using fixture::TempFolder;

// Turkish text as Windows-1254 bytes, and the same text in UTF-8: composed
// (NFC), decomposed (NFD: letters followed by combining marks) and composed
// after a byte order mark.
const std::string kCp1254 =
    "1 \xDDstanbul'da bal\xFDk\xE7\xFD a\xF0\r\n"       // İstanbul'da balıkçı ağ
    "2 \xDE" "ak\xFDr \xD6\xD0\xDC\xC7 g\xFCl\xFC\xFE "  // Şakır ÖĞÜÇ gülüş
    "\xE2\xEE\xFB \xC2";                                // âîû Â
// Matches kCp1254 character for character, so after decoding any difference can only be in a
// letter.
const std::string kNfc = "1 İstanbul'da balıkçı ağ\r\n2 Şakır ÖĞÜÇ gülüş âîû Â";
// The decoder must recombine each base letter and mark. For example, "I" followed by U+0307 must
// become the same byte as "İ" in kNfc.
const std::string kNfd =
    "1 I\u0307stanbul'da bal\u0131kc\u0327\u0131 ag\u0306\r\n"
    "2 S\u0327ak\u0131r O\u0308G\u0306U\u0308C\u0327 gu\u0308lu\u0308s\u0327 "
    "a\u0302i\u0302u\u0302 A\u0302";
const std::string kBom = "\xEF\xBB\xBF";

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Decodes text cut into pieces at the given places.
std::string DecodePieces(Utf8Decoder& d, std::string_view text, const std::vector<size_t>& cuts) {
  std::string out;
  // One buffer serves every call. It holds the whole text plus Utf8Decoder::kOutputSlack, which
  // covers any piece's output with that slack.
  std::vector<unsigned char> buf(text.size() + Utf8Decoder::kOutputSlack);
  size_t from = 0;
  // Decodes the bytes from `from` to `to` and moves `from` on. Cuts must rise and stay inside the
  // text; a repeated cut sends an empty piece. Example: cuts {3} on 10 bytes feed 0-3, then 3-10.
  auto feed = [&](size_t to) {
    size_t n = d.Decode(Bytes(text) + from, to - from, buf.data());
    out.append(reinterpret_cast<const char*>(buf.data()), n);
    from = to;
  };
  for (size_t cut : cuts) feed(cut);
  feed(text.size());
  // Called once after the last piece; its output is appended as well.
  size_t n = d.Finish(buf.data());
  out.append(reinterpret_cast<const char*>(buf.data()), n);
  return out;
}

std::string Decode(std::string_view text) {
  Utf8Decoder d;
  return DecodePieces(d, text, {});
}

// --------------------------------------------------------------------------
// Telling the encoding

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

// The cases show the balance: 16 valid sequences against 1 stray byte give UTF-8, 15 against 1 do
// not, and 32 against 2 do. Empty or ASCII-only text falls back to Windows-1254.
TEST(Encoding, TellsUtf8FromWindows1254) {
  const struct {
    const char* name;
    std::string text;
    Encoding want;
  } cases[] = {
      {"empty", "", Encoding::kCp1254},
      {"ASCII alone", "1 ev bahar\r\n2 kitap\r\n", Encoding::kCp1254},
      {"Turkish in UTF-8", kNfc, Encoding::kUtf8},
      {"decomposed Turkish in UTF-8", kNfd, Encoding::kUtf8},
      {"Turkish in Windows-1254", kCp1254, Encoding::kCp1254},
      {"the BOM alone", kBom, Encoding::kUtf8},
      {"the BOM decides over stray bytes", kBom + kCp1254, Encoding::kUtf8},
      {"a BOM not at the start decides nothing", Cat({"a", kBom, kCp1254}), Encoding::kCp1254},
      {"16 sequences and one stray byte", Repeat("ş", 16) + "\xFE", Encoding::kUtf8},
      {"15 sequences and one stray byte", Repeat("ş", 15) + "\xFE", Encoding::kCp1254},
      {"32 sequences and two stray bytes", Cat({"\xFE", Repeat("ğ", 32), "\xFD"}), Encoding::kUtf8},
      {"one sequence by chance among Windows-1254 letters",  // Ü… reads as U+0705
       "\xDC\x85 ku\xFE \xE7i\xE7" "ek", Encoding::kCp1254},
      {"neither by a wide margin", Repeat("ş\xFE", 20), Encoding::kCp1254},
      {"three- and four-byte sequences", "\xE2\x80\x9C" "a\xE2\x80\x9D \xF0\x9F\x98\x80", Encoding::kUtf8},
      {"an overlong form is stray bytes", Repeat("ş", 16) + "\xC0\xAF", Encoding::kCp1254},
      {"a surrogate is stray bytes", Repeat("ş", 32) + "\xED\xA0\x80", Encoding::kCp1254},
      {"past 10FFFF is stray bytes", Repeat("ş", 32) + "\xF4\x90\x80\x80", Encoding::kCp1254},
      {"a sequence cut by the end of the text is stray bytes", Repeat("ş", 16) + "\xE2\x82", Encoding::kCp1254},
      {"byte 26 ends the text: UTF-8 before it", "ş\x1a\xFE\xFE\xFE", Encoding::kUtf8},
      {"byte 26 ends the text: Windows-1254 before it", "\xFE\x1aşşşşşşşşşşşşşşşşşş", Encoding::kCp1254},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectEncoding(c.text), c.want) << c.name;
}

TEST(Encoding, CountsTheSameWhereverTheTextIsCut) {
  const std::string text = kBom + kNfd + "\xFE \xF0\x9F\x98\x80 \xE2\x82" "a \xED\xA0\x80 \xC3";
  EncodingSniffer whole;
  whole.Feed(Bytes(text), text.size());
  whole.Finish();
  // Covers every cut, from 0 to the full size, so either Feed may be empty.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    EncodingSniffer two;
    two.Feed(Bytes(text), cut);
    two.Feed(Bytes(text) + cut, text.size() - cut);
    two.Finish();
    EXPECT_EQ(two.sequences(), whole.sequences()) << cut;
    EXPECT_EQ(two.stray(), whole.stray()) << cut;
    EXPECT_EQ(two.bom(), whole.bom()) << cut;
  }
  EXPECT_TRUE(whole.bom());
  // As the case names above show: 1 lone byte, 2 from the cut sequence, 3 from the surrogate and 1
  // at the end.
  EXPECT_EQ(whole.stray(), 1 + 2 + 3 + 1);
}

class EncodingOfFile : public ::testing::Test {
 protected:
  // Moves the file position to 5 first and checks it afterwards, so detection must read the file
  // without moving its offset.
  Encoding Detect(const std::string& text, size_t chunk = kDetectChunkBytes) {
    folder_.Write("in.txt", text);
    int fd = ::open("in.txt", O_RDONLY);
    const InputFile file(fd);
    ::lseek(fd, 5, SEEK_SET);
    Encoding e = DetectEncoding(file, chunk);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 5);  // the position is left alone
    return e;
  }
  TempFolder folder_;
};

TEST_F(EncodingOfFile, LooksAtTheWholeText) {
  // 3 << 20 is 3,145,728 bytes of 'a', so the deciding bytes come long after any first chunk.
  const std::string ascii(3 << 20, 'a');
  EXPECT_EQ(Detect(ascii + " ku\xFE\n"), Encoding::kCp1254);
  EXPECT_EQ(Detect(ascii + " kuş\n"), Encoding::kUtf8);
  // 1000 sequences against 100 stray bytes fall short of the 16 to 1 the earlier cases show, even
  // though the sequences come first.
  EXPECT_EQ(Detect(Repeat("kuş ", 1000) + ascii + Repeat(" ku\xFE", 100)), Encoding::kCp1254);
}

TEST_F(EncodingOfFile, ReadsInChunksOfAnySize) {
  // Sequences cut by chunk ends, and stray bytes early on that the
  // sequences after them only just outweigh.
  const std::string texts[] = {kNfc, kNfd, kBom + kCp1254, Cat({"\xFE\xFE", Repeat("ş", 32)})};
  for (size_t chunk = 1; chunk <= 9; ++chunk) {
    for (const std::string& text : texts) EXPECT_EQ(Detect(text, chunk), DetectEncoding(text)) << chunk;
  }
  // With one-byte chunks, 32 sequences still outweigh 2 early stray bytes while 31 do not, so the
  // decision waits for the whole file.
  EXPECT_EQ(Detect(Cat({"\xFE\xFE", Repeat("ş", 32)}), 1), Encoding::kUtf8);
  EXPECT_EQ(Detect(Cat({"\xFE\xFE", Repeat("ş", 31)}), 1), Encoding::kCp1254);
}

// --------------------------------------------------------------------------
// Decoding

TEST(Utf8Decoder, ComposedDecomposedAndBomGiveTheSameBytes) {
  EXPECT_EQ(Decode(kNfc), kCp1254);
  EXPECT_EQ(Decode(kNfd), kCp1254);
  EXPECT_EQ(Decode(kBom + kNfc), kCp1254);
  EXPECT_EQ(Decode(kBom + kNfd), kCp1254);
  // Every letter of the code page that has a decomposed form.
  const std::string letters = "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏĞÑÒÓÔÕÖÙÚÛÜİŞàáâãäåçèéêëìíîïğñòóôõöùúûüşÿŠšŸ";
  const std::string decomposed =
      "A\u0300A\u0301A\u0302A\u0303A\u0308A\u030AC\u0327E\u0300E\u0301E\u0302E\u0308I\u0300I\u0301"
      "I\u0302I\u0308G\u0306N\u0303O\u0300O\u0301O\u0302O\u0303O\u0308U\u0300U\u0301U\u0302U\u0308"
      "I\u0307S\u0327a\u0300a\u0301a\u0302a\u0303a\u0308a\u030Ac\u0327e\u0300e\u0301e\u0302e\u0308"
      "i\u0300i\u0301i\u0302i\u0308g\u0306n\u0303o\u0300o\u0301o\u0302o\u0303o\u0308u\u0300u\u0301"
      "u\u0302u\u0308s\u0327y\u0308S\u030Cs\u030CY\u0308";
  // cp1254::FromUtf8 serves as the reference for the composed letters; the decomposed string must
  // give the same bytes.
  EXPECT_EQ(Decode(letters), cp1254::FromUtf8(letters));
  EXPECT_EQ(Decode(decomposed), cp1254::FromUtf8(letters));
}

TEST(Utf8Decoder, MapsFoldsAndDrops) {
  const struct {
    const char* name;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"transcription letters fold to their base",
       "āīūṣḥẓḳġōē ĀĪŪṢḤẒḲĠ", "aiushzkgoe AIUSHZKG"},
      {"decomposed transcription letters too", "h\u0323a\u0304z\u0323", "haz"},
      {"to the letter that keeps the most marks", "ǖ ǘ ḉ ệ Ḯ", "\xFC \xFC \xE7 \xEA \xCF"},  // ü ü ç ê Ï
      {"İ, and I with a combining dot above", "İ I\u0307", "\xDD \xDD"},
      {"i with a dot above keeps its i", "i\u0307", "i"},
      {"an emoji or a Greek letter does not split a word", "kel😀ime α-β kuαş", "kelime - ku\xFE"},
      {"a letter without a base letter is dropped", "łđ", ""},
      {"symbols of the code page", "€ “a” …", "\x80 \x93" "a\x94 \x85"},
      {"a control the code page lacks", "a\xC2\x81" "b", "ab"},
      {"stray bytes do not split a word", "ka\xFEr\xC3 \xE2\x82z", "kar z"},
      {"overlong forms and surrogates are stray", "a\xC0\xAF" "b\xED\xA0\x80" "c", "abc"},
      {"a stray byte does not stop a mark", "s\xFF\u0327", "\xFE"},
      {"a mark with nothing before it", "\u0327a\n\u0308b", "a\nb"},
      {"a BOM after the start is dropped", "a\uFEFFb", "ab"},
      {"line ends pass", "a\r\nb\rc\n", "a\r\nb\rc\n"},
      {"byte 26 ends the text", "ab\x1aṣ\xFE", "ab\x1a"},
      {"a long run of marks", Cat({"a", Repeat("\u0301", 40), "b"}), "\xE1" "b"},  // áb
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.bytes) << c.name;
}

TEST(Utf8Decoder, GivesTheSameWhereverTheTextIsCut) {
  const std::string text = kBom + "a\u0307ş I\u0307ḥh\u0323 \xFE😀x\xE2\x82 ğ\u0306\u0301\r\n€\xC3";
  Utf8Decoder whole_decoder;
  const std::string whole = DecodePieces(whole_decoder, text, {});
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8Decoder d;
    EXPECT_EQ(DecodePieces(d, text, {cut}), whole) << cut;
    // The decoder's tallies must match too, not just its output.
    EXPECT_EQ(d.Characters().size(), whole_decoder.Characters().size()) << cut;
    EXPECT_EQ(d.totals().stray, whole_decoder.totals().stray) << cut;
    EXPECT_EQ(d.totals().dropped, whole_decoder.totals().dropped) << cut;
  }
  std::vector<size_t> every_byte;
  // Cuts between every pair of bytes, so each piece is one byte.
  for (size_t i = 1; i < text.size(); ++i) every_byte.push_back(i);
  Utf8Decoder d;
  EXPECT_EQ(DecodePieces(d, text, every_byte), whole);
  // ȧ folds to a; ğ keeps the marks it cannot take apart from it.
  EXPECT_EQ(whole, "a\xFE \xDDhh x \xF0\r\n\x80");
}

TEST(Utf8Decoder, TalliesWhatItFoldedAndDropped) {
  Utf8Decoder d;
  DecodePieces(d, "\uFEFFḥal h\u0323al ā α β α 😀 \uFEFF \xFE\xFE\xC3", {});
  using T = Utf8Decoder::CharacterTally;
  // In ascending code point order. A leading BOM is not tallied, but a later one is. byte -1 marks
  // a dropped character.
  const std::vector<T> want = {
      {0x0101, 'a', 1},  // ā
      {0x03B1, -1, 2},   // α
      {0x03B2, -1, 1},   // β
      {0x1E25, 'h', 2},  // ḥ, composed or not
      {0xFEFF, -1, 1},   // a BOM after the start
      {0x1F600, -1, 1},  // 😀
  };
  const std::vector<T> got = d.Characters();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].code_point, want[i].code_point) << i;
    EXPECT_EQ(got[i].byte, want[i].byte) << i;
    EXPECT_EQ(got[i].count, want[i].count) << i;
  }
  const auto stray = d.StrayBytes();
  ASSERT_EQ(stray.size(), 2u);
  EXPECT_EQ(stray[0].byte, 0xC3);
  EXPECT_EQ(stray[0].count, 1u);
  EXPECT_EQ(stray[1].byte, 0xFE);
  EXPECT_EQ(stray[1].count, 2u);
  const Utf8Decoder::Totals t = d.totals();
  // folded 3 is ā once plus ḥ twice. dropped 5 is α twice, β, the later BOM and the emoji. stray 3
  // is the three bytes listed above.
  EXPECT_EQ(t.folded, 3u);
  EXPECT_EQ(t.dropped, 5u);
  EXPECT_EQ(t.stray, 3u);
}

TEST(Utf8Decoder, TalliesNothingAfterTheEndOfTheText) {
  Utf8Decoder d;
  // Nothing after byte 26 is decoded or tallied, so only ā is counted and the final byte is not
  // stray.
  EXPECT_EQ(DecodePieces(d, "ā\x1aḥ\xFE", {}), "a\x1a");
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(d.Characters().size(), 1u);
  EXPECT_EQ(d.totals().stray, 0u);
}

// --------------------------------------------------------------------------
// The reader in decoding mode

// Everything a reader gives, refill by refill, with the file positions at
// the start and end of each buffer.
struct ReadOut {
  // The decoded bytes, in the order the refills gave them.
  std::string bytes;
  // Three file positions per refill: at the buffer's start, its middle and its end.
  std::vector<long long> positions;
  // Set if a Refill returned true with nothing in the buffer.
  bool empty_refill = false;
};

ReadOut ReadAll(const std::string& text, Utf8Decoder* decoder, size_t chunk) {
  TempFolder folder;
  folder.Write("in.txt", text);
  const InputFile file(::open("in.txt", O_RDONLY));
  auto reader = std::make_unique<TextReader>(file, decoder, chunk);
  ReadOut out;
  // Setting cur to end consumes each buffer before the next Refill.
  while (reader->Refill()) {
    if (reader->cur == reader->end) out.empty_refill = true;
    out.positions.push_back(reader->FilePosition(reader->cur));
    out.positions.push_back(reader->FilePosition(reader->cur + (reader->end - reader->cur) / 2));
    out.bytes.append(reinterpret_cast<const char*>(reader->cur), size_t(reader->end - reader->cur));
    reader->cur = reader->end;
    out.positions.push_back(reader->FilePosition(reader->cur));
  }
  return out;
}

TEST(DecodingReader, GivesTheDecodedTextInChunksOfAnySize) {
  // Long stretches of stray bytes and dropped characters decode to
  // nothing, chunk after chunk.
  const std::string text = kNfd + Repeat("\xFE", 40) + Repeat("😀", 10) + "son";
  const std::string want = Decode(text);
  for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(64), TextReader::kDecodedChunkBytes}) {
    Utf8Decoder d;
    ReadOut out = ReadAll(text, &d, chunk);
    EXPECT_EQ(out.bytes, want) << chunk;
    EXPECT_FALSE(out.empty_refill) << chunk;
    EXPECT_TRUE(std::is_sorted(out.positions.begin(), out.positions.end())) << chunk;
    ASSERT_FALSE(out.positions.empty());
    // Positions are offsets in the UTF-8 file, not in the decoded bytes, so the last one is the
    // file's full size.
    EXPECT_EQ(out.positions.back(), (long long)text.size()) << chunk;
    // Only the 40 lone bytes count as stray; the 10 dropped characters do not add to it.
    EXPECT_EQ(d.totals().stray, 40u) << chunk;
  }
}

TEST(DecodingReader, FilePositionOfAWindows1254TextIsExact) {
  // No decoder and chunk 0 mean plain reading. The single refill maps bytes one to one, so its
  // middle position is exactly half the size.
  ReadOut out = ReadAll(kCp1254, nullptr, 0);
  EXPECT_EQ(out.bytes, kCp1254);
  EXPECT_EQ(out.positions, (std::vector<long long>{0, (long long)kCp1254.size() / 2, (long long)kCp1254.size()}));
}

// --------------------------------------------------------------------------
// Reading a UTF-8 text

void ReadUtf8(StageRun& run, const Edition& edition, const std::string& text) {
  TempFolder folder;
  folder.Write("in.txt", text);
  const InputFile file(::open("in.txt", O_RDONLY));
  Utf8Decoder decoder;
  auto reader = std::make_unique<TextReader>(file, &decoder);
  run.con.TextColor(1);
  // The read step is given the size of the UTF-8 file in bytes.
  edition.read(run.con, run.state, *reader, (long long)text.size());
}

TEST(Utf8Reading, GivesTheRecordsOfTheWindows1254Text) {
  const std::string utf8[] = {kNfc, kNfd, kBom + kNfc, "1 İstanbul'da ḥālıkçı ağ\r\n"};
  // In the last pair, ḥ and ā fold to their base letters, so the Windows-1254 side spells them
  // plain.
  const std::string cp1254[] = {kCp1254, kCp1254, kCp1254, "1 \xDDstanbul'da hal\xFDk\xE7\xFD a\xF0\r\n"};
  for (const Edition* edition : {&kCurrentEdition, &kEarlierEdition}) {
    for (size_t i = 0; i < std::size(utf8); ++i) {
      StageRun want, got;
      ReadBytes(want, *edition, cp1254[i]);
      ReadUtf8(got, *edition, utf8[i]);
      EXPECT_EQ(got.Records(), want.Records()) << i;
      // Guards against both runs being empty and therefore equal.
      EXPECT_GT(got.state.N, 0) << i;
    }
  }
}

}  // namespace
}  // namespace kelimora
