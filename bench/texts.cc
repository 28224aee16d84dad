/*
 * Writes the benchmark's texts from a seed. Running Turkish text is handed to TurkishText. The
 * other shapes are built here line by line: a reference numbered from 1, then words, then CR LF,
 * added to the TextOut buffer. WriteCorpus picks between the two by the corpus's shape. Only the
 * Turkish path passes count_tokens, so only there can the target count tokens rather than records.
 */
#include "bench/texts.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kelimora::bench {
namespace {

// "çekoslovakyalılaştıramadıklarımızdanmışsınızcasına" in Windows-1254:
// 50 letters, a sort key of 99 bytes, a record of 107.
const std::string kLongWord =
    "\xE7"
    "ekoslovakyal\xFDla\xFEt\xFDramad\xFDklar\xFDm\xFDzdanm\xFD\xFEs\xFDn\xFDzcas\xFDna";

// Adds n letters from 'a' to 'z', one draw of the generator per letter.
void AppendLetters(std::string& out, Rng& rng, int n) {
  for (int k = 0; k < n; ++k) out += char('a' + rng.Below(26));
}

}  // namespace

const char* ShapeLabel(Shape shape) {
  switch (shape) {
    case Shape::kTurkish: return "running Turkish text";
    case Shape::kFull: return "words of 112 random letters: records of 120 bytes";
    case Shape::kShared: return "1,000 words sharing their first 60 letters";
    case Shape::kOneWord: return "one 50-letter Turkish word on every line (107 bytes)";
  }
  return "";
}

// Turkish text goes to TurkishText with count_tokens off, so `records` counts records. The other
// shapes are written by the loop below.
CorpusStats WriteShape(Shape shape, const std::string& path, long long records, uint64_t seed) {
  if (shape == Shape::kTurkish) {
    TurkishText text(seed);
    return text.Write(path, records, false);
  }
  // The seed is XORed with a value that depends on the shape, so each shape draws its own stream
  // from the same seed.
  Rng rng(seed ^ (0x5A5E0000ull + uint64_t(shape)));
  std::vector<std::string> words;
  // One 60-letter beginning, then 3 + rng.Below(6) letters more for each of the 1,000 words, as
  // the header's 63 to 68 letters.
  if (shape == Shape::kShared) {
    std::string beginning;
    AppendLetters(beginning, rng, 60);
    for (int k = 0; k < 1000; ++k) {
      words.push_back(beginning);
      AppendLetters(words.back(), rng, 3 + int(rng.Below(6)));
    }
  }
  const int per_line = shape == Shape::kOneWord ? 1 : 10;
  TextOut out(path);
  CorpusStats st;
  while (st.words < records) {
    std::string& b = out.buf();
    AppendReference(b, st.lines + 1);
    // The last line takes only what is left: 25 records at 10 a line give lines of 10, 10 and 5.
    const long long n = std::min<long long>(per_line, records - st.words);
    for (long long k = 0; k < n; ++k) {
      b += ' ';
      switch (shape) {
        case Shape::kFull: AppendLetters(b, rng, 112); break;
        case Shape::kShared: b += words[rng.Below(uint32_t(words.size()))]; break;
        // Only kOneWord reaches here, since kTurkish returned at the top.
        default: b += kLongWord; break;
      }
    }
    st.words += n;
    // Tokens count the line's reference too, so a line of 10 words adds 11.
    st.tokens += n + 1;
    b += "\r\n";
    ++st.lines;
    out.MaybeDrain();
  }
  st.bytes = out.Close();
  return st;
}

void WriteCorpus(Corpus& c, uint64_t seed) {
  if (c.shape == Shape::kTurkish) {
    TurkishText text(seed);
    c.stats = text.Write(c.path(), c.target, c.count_tokens);
  } else {
    c.stats = WriteShape(c.shape, c.path(), c.target, seed);
  }
}

}  // namespace kelimora::bench
