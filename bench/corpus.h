// Reproducible Windows-1254 texts that look like Turkish, for the
// benchmark: Turkish word lengths and letter frequencies, vowel harmony in
// the suffixes, capitals (İ, I, D and N among them), zero-padded line
// references, dotted and dashed morphemes, and punctuation the reading
// drops. The same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kelimora::bench {

// Buffered output of a generated text file; throws when it cannot be
// written.
class TextOut {
 public:
  explicit TextOut(const std::string& path);
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  std::string& buf() { return buf_; }
  void MaybeDrain() {
    if (buf_.size() >= kChunk) Drain();
  }
  // Drains and closes; returns the bytes written.
  long long Close();

 private:
  static constexpr size_t kChunk = 1 << 20;
  void Drain();
  std::FILE* f_;
  std::string buf_;
  long long written_ = 0;
};

// A line's reference, zero-padded to seven digits.
void AppendReference(std::string& out, long long n);

// splitmix64: small, fast and the same on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) * n >> 32); }
  // True with probability per_mille / 1000.
  bool Chance(uint32_t per_mille) { return Below(1000) < per_mille; }
  double Unit() { return double(Next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t s_;
};

// What one text holds.
struct CorpusStats {
  long long bytes = 0;
  long long lines = 0;
  long long words = 0;   // tokens after the line's reference: records of the current edition
  long long tokens = 0;  // every token, references too: records of the earlier edition
};

class TurkishText {
 public:
  explicit TurkishText(uint64_t seed);

  // A text of lines "reference word word ...", CR LF ends. Stops once
  // `target` words (count_references false) or tokens (true) are written;
  // the last line is cut to hit the count exactly.
  CorpusStats Write(const std::string& path, long long target, bool count_references);

  // `lines` short lines: a zero-padded reference and one common word.
  CorpusStats WriteShortLines(const std::string& path, long long lines);

  // One lower-case word (Windows-1254), as the text uses them, without
  // marks or punctuation.
  std::string Word();

 private:
  struct Stem {
    std::string text;
    bool particle;  // takes no suffix
  };
  void BuildStems();
  void AppendWord(std::string& out, bool capital, bool marks);
  size_t PickStem();
  void AppendSuffix(std::string& out, const char* pattern);

  Rng rng_;
  std::vector<Stem> stems_;
  std::vector<double> stem_cdf_;
  std::vector<std::string> names_;  // proper names, capitalised
  std::vector<double> suffix_cdf_;
};

}  // namespace kelimora::bench
