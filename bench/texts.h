// The benchmark's texts: running Turkish (bench/corpus.h), and texts of
// other shapes whose records are long, or begin alike, as agglutinative
// Turkish can make them (every Turkish letter takes five bytes in a sort
// key). Made from a seed, the same bytes every time; Windows-1254 with
// CR LF ends, each line a zero-padded reference and words.
#pragma once

#include <cstdint>
#include <string>

#include "bench/corpus.h"

namespace kelimora::bench {

enum class Shape {
  kTurkish,    // running Turkish text (TurkishText)
  kFull,       // words of 112 random letters: records of the full 120 bytes
  kShared,     // 1,000 words of 63 to 68 letters that share their first 60
  kOneWord,    // one long Turkish word on every line
};

// What a shape's records are, in a few words, for the tables.
const char* ShapeLabel(Shape shape);

// Writes a text of the shape with exactly `records` records of the current
// edition (words after the reference).
CorpusStats WriteShape(Shape shape, const std::string& path, long long records, uint64_t seed);

// One text of the benchmark and what is measured on it.
struct Corpus {
  std::string name;  // base name: the file is name + ".txt"
  Shape shape;
  long long target;   // records of the current edition, or tokens (count_tokens)
  bool count_tokens;  // target counts every token (the earlier edition's words)
  bool current, earlier;  // which editions run on it
  int reps;
  CorpusStats stats;
  std::string path() const { return name + ".txt"; }
  std::string records_path() const { return name + ".rec"; }
};

// Writes the corpus's text from the seed and fills its stats.
void WriteCorpus(Corpus& c, uint64_t seed);

}  // namespace kelimora::bench
