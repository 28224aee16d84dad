#include "text/text_reader.h"

namespace kelimora {

// Reads and decodes until the decoder gives bytes: a chunk may decode to
// nothing (stray bytes, dropped characters, a character waiting for its
// marks), and the scan takes an empty refill for the end of the text.
// Once a byte 26 has ended the text the rest of the file is not read.
bool TextReader::RefillDecoded() {
  file_start_ = file_end_;
  while (!finished_ && !decoder_->ended()) {
    size_t m = 0;
    const long n = file_.Read(raw_.get(), chunk_, error_);
    if (n > 0) {
      file_end_ += n;
      m = decoder_->Decode(raw_.get(), size_t(n), buf_);
    } else {
      finished_ = true;
      m = decoder_->Finish(buf_);
    }
    if (m > 0) {
      cur = buf_;
      end = buf_ + m;
      return true;
    }
  }
  return false;
}

}  // namespace kelimora
