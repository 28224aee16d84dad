// The second reading of the text: the copy with the suggested marks
// inserted (every other byte as it was), a line for each suggestion, and
// the references of the ways of the inconsistent forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_file.h"
#include "suggest/big_array.h"
#include "suggest/kept_positions.h"
#include "suggest/marking_census.h"
#include "suggest/word_scan.h"

namespace kelimora {

// Appends Windows-1254 bytes in the text's encoding.
void AppendInTextEncoding(std::string& out, std::string_view cp1254, bool utf8);

class MarkedCopy {
 public:
  MarkedCopy(MarkingCensus& census, OutputFile& copy, bool utf8);

  // Bytes the copy keeps as they are: the reading hands them on in order
  // from its buffer, so that most pieces follow the one before, and they
  // are put into the copy a run of pieces at a time.
  void Text(const unsigned char* p, size_t n) { Keep(p, n); }
  void Word(const RawWord& w);
  void Moving() { PutKept(); }
  // After the reading: the last bytes kept.
  void Finish() { PutKept(); }

  // "<reference>: <the word as written> -> <the word marked>", CR LF, in
  // the text's encoding.
  std::string_view lines() const { return {lines_.data(), lines_.size()}; }
  long long suggestions() const { return suggestions_; }
  // A reference noted with the census (Windows-1254, no leading zeros).
  std::string_view reference(uint32_t ref) const;

 private:
  void Keep(const unsigned char* p, size_t n) {
    if (p != kept_end_) {
      PutKept();
      kept_ = p;
    }
    kept_end_ = p + n;
  }
  void PutKept() {
    copy_.Put({reinterpret_cast<const char*>(kept_), size_t(kept_end_ - kept_)});
    kept_ = kept_end_ = nullptr;
  }
  uint32_t CurrentRef(const RawWord& w);
  // Puts the word with the marks of `marked` inserted into its bytes;
  // false (nothing put) when its bytes cannot be mapped.
  bool PutMarked(const RawWord& w, std::string_view marked);

  // The words whose shown ways are asked for ahead of the one read.
  static constexpr size_t kAhead = 16;

  MarkingCensus& census_;
  OutputFile& copy_;
  bool utf8_;
  KeptPositions positions_;
  BigArray<char> lines_;
  std::string line_;                        // the one being made
  long long suggestions_ = 0;
  size_t words_ = 0;                        // read so far
  BigArray<char> ref_text_;                 // the references noted, end to end
  BigArray<uint32_t> ref_start_;            // each one's start, and the end
  long long ref_serial_ = -1;               // of the reference last noted
  std::string word_;                        // the word being marked
  const unsigned char* kept_ = nullptr;     // the run of bytes kept, not yet put
  const unsigned char* kept_end_ = nullptr;
  uint32_t start_[Token::kCapacity];
  uint32_t end_[Token::kCapacity];
};

}  // namespace kelimora
