#include "suggest/word_scan.h"

#include <cstring>

#include "text/current_classes.h"

namespace kelimora {

WordScan::WordScan(const InputFile& file, bool utf8)
    : file_(file), classes_(CurrentByteClasses()), buf_(std::make_unique<unsigned char[]>(kBuffer)) {
  end_ = buf_.get();
  if (utf8) {
    decoder_ = std::make_unique<Utf8Decoder>();
    decoded_ = std::make_unique<unsigned char[]>(kBuffer + 2 * Utf8Decoder::kOutputSlack);
  }
}

WordScan::~WordScan() = default;

bool WordScan::Fill(const unsigned char*& p) {
  const size_t keep = size_t(end_ - p);
  if (keep > 0 && p != buf_.get()) std::memmove(buf_.get(), p, keep);
  p = buf_.get();
  end_ = buf_.get() + keep;
  if (eof_) return false;
  const long n = file_.ReadAt(buf_.get() + keep, kBuffer - keep, read_, error_);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  read_ += n;
  end_ += n;
  return true;
}

int WordScan::Fold(const unsigned char* raw, size_t n, bool separated) {
  const unsigned char* in = raw;
  size_t m = n;
  if (decoder_ != nullptr) {
    // The separator goes with the token, so the token's last character
    // is not left waiting for marks that might follow it.
    if (!decoder_->ended()) {
      m = decoder_->Decode(raw, n + (separated ? 1 : 0), decoded_.get());
      if (!separated) m += decoder_->Finish(decoded_.get() + m);
    } else {
      m = 0;
    }
    in = decoded_.get();
  }
  int kept = 0;
  token_.clear();
  for (size_t i = 0; i < m; ++i) {
    if (classes_.cls[in[i]] != ByteClasses::kKeep) continue;
    if (kept < Token::kCapacity) token_.s[token_.len++] = char(classes_.value[in[i]]);
    ++kept;
  }
  token_.DropTrailingDots();
  return kept;
}

}  // namespace kelimora
