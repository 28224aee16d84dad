// Buffered reading of the input text. The reading loops scan the buffer
// directly; a read error in the middle of the file ends the text as the
// end of the file does.
//
// A UTF-8 text is read through a Utf8Decoder: the buffer then holds the
// text's characters as Windows-1254 bytes, and the scan reads them as it
// reads a Windows-1254 text. A text whose letters are kept is read
// through a LetterKeeper: the buffer then holds UTF-8. FilePosition tells how far into the file a
// place in the buffer is, for progress measured in the file's bytes.
#pragma once

#include <cstddef>
#include <memory>

#include "encodings/text_decoder.h"
#include "platform/files.h"

namespace kelimora {

class TextReader {
 public:
  static constexpr size_t kBufferBytes = 1 << 18;
  // The file bytes read per refill when decoding, so that the decoded
  // bytes always fit the buffer.
  static constexpr size_t kDecodedChunkBytes = kBufferBytes - TextDecoder::kOutputSlack;

  // A file that is not open reads as an empty one. The file and the
  // decoder must outlive the reader. With a decoder the file is read
  // chunk_bytes (at most kDecodedChunkBytes, less for a decoder whose
  // output grows; small ones are for tests) at a time; the decoder
  // afterwards holds the tally of the text.
  explicit TextReader(const InputFile& file, TextDecoder* decoder = nullptr, size_t chunk_bytes = kDecodedChunkBytes)
      : file_(file), decoder_(decoder) {
    if (decoder_ != nullptr) {
      // A decoder whose output may outgrow its input reads less at a time.
      const size_t most = (kBufferBytes - decoder_->slack()) / decoder_->growth();
      chunk_ = chunk_bytes == 0 || chunk_bytes > most ? most : chunk_bytes;
      raw_ = std::make_unique<unsigned char[]>(chunk_);
    }
  }

  const unsigned char* cur = buf_;
  const unsigned char* end = buf_;

  // Refills the buffer once it is used up; false at the end of the data.
  // A refill is never empty.
  bool Refill() {
    if (cur < end) return true;
    if (decoder_ != nullptr) return RefillDecoded();
    if (finished_) return false;
    const long n = file_.Read(buf_, kBufferBytes, error_);
    if (n <= 0) {
      finished_ = true;
      return false;
    }
    cur = buf_;
    end = buf_ + n;
    file_start_ = file_end_;
    file_end_ += n;
    return true;
  }

  // How many bytes of the file lie before the place p in the buffer
  // (buf..end, end included). Exact for a Windows-1254 text; when decoding,
  // spread evenly over the file bytes the buffer came from. It never goes
  // back as p moves on through the text, and at the end of the text it is
  // the number of bytes the file had.
  long long FilePosition(const unsigned char* p) const {
    if (decoder_ == nullptr) return file_start_ + (p - buf_);
    if (p >= end) return file_end_;
    return file_start_ + (file_end_ - file_start_) * (p - buf_) / (end - buf_);
  }

  bool decoding() const { return decoder_ != nullptr; }
  // The system's error number of a read that failed (and so ended the
  // text early), 0 when none did.
  int error() const { return error_; }

 private:
  bool RefillDecoded();

  const InputFile& file_;
  int error_ = 0;
  TextDecoder* decoder_;
  std::unique_ptr<unsigned char[]> raw_;  // file bytes, when decoding
  size_t chunk_ = 0;
  bool finished_ = false;      // the file's end (or a failure) was met
  long long file_start_ = 0;   // file bytes before the buffer's first byte
  long long file_end_ = 0;     // ... and through its last
  unsigned char buf_[kBufferBytes];
};

}  // namespace kelimora
