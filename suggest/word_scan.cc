/*
 * Reads the file a buffer at a time and folds each token to Windows-1254. In a UTF-8 text, a token
 * of only ASCII and two-byte characters is folded through a table built in the constructor, and
 * any other token goes through the decoder. Fill keeps the unread bytes from p at the buffer's
 * front, so a token cut by the buffer's end is read whole.
 */
#include "suggest/word_scan.h"

#include <cstring>

#include "base/cp1254.h"
#include "text/current_classes.h"

namespace kelimora {

WordScan::WordScan(const InputFile& file, bool utf8)
    : file_(file), classes_(CurrentByteClasses()), buf_(std::make_unique<unsigned char[]>(kBuffer)) {
  end_ = buf_.get();
  if (utf8) {
    decoder_ = std::make_unique<Utf8Decoder>();
    decoded_ = std::make_unique<unsigned char[]>(kBuffer + 2 * Utf8Decoder::kOutputSlack);
    two_byte_ = std::make_unique<int16_t[]>(0x800);
    for (char32_t c = 0; c < 0x800; ++c) two_byte_[c] = int16_t(c < 0x80 ? -1 : cp1254::FromUnicode(c));
  }
}

WordScan::~WordScan() = default;

bool WordScan::Fill(const unsigned char*& p) {
  const size_t keep = size_t(end_ - p);
  // The kept tail and the front of the buffer may overlap, hence memmove.
  if (keep > 0 && p != buf_.get()) std::memmove(buf_.get(), p, keep);
  p = buf_.get();
  end_ = buf_.get() + keep;
  if (eof_) return false;
  // Reads at read_, the bytes read so far, so the file's own position is never used.
  const long n = file_.ReadAt(buf_.get() + keep, kBuffer - keep, read_, error_);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  read_ += n;
  end_ += n;
  return true;
}

bool WordScan::FoldPlain(const unsigned char* raw, size_t n, int& kept) {
  kept = 0;
  token_.clear();
  const unsigned char* e = raw + n;
  for (const unsigned char* p = raw; p < e;) {
    if (*p < 0x80) {
      Keep(*p++, kept);
      continue;
    }
    // Only lead bytes C2 to DF begin a two-byte character. For example, ş is C5 9F, which indexes
    // (5 << 6) | 0x1F = 0x15F. Anything else goes to the decoder.
    if (*p < 0xC2 || *p > 0xDF || e - p < 2 || (p[1] & 0xC0) != 0x80) return false;
    const int b = two_byte_[(p[0] & 0x1F) << 6 | (p[1] & 0x3F)];
    if (b < 0) return false;
    Keep(uint8_t(b), kept);
    p += 2;
  }
  return true;
}

int WordScan::Fold(const unsigned char* raw, size_t n, bool separated) {
  const unsigned char* in = raw;
  size_t m = n;
  int kept = 0;
  if (decoder_ != nullptr && FoldPlain(raw, n, kept)) {
    token_.DropTrailingDots();
    return kept;
  }
  if (decoder_ != nullptr) {
    // The separator goes with the token, so the token's last character
    // is not left waiting for marks that might follow it.
    if (!decoder_->ended()) {
      // The separator is ASCII, so on seeing it the decoder gives out the token's last character.
      m = decoder_->Decode(raw, n + (separated ? 1 : 0), decoded_.get());
      // Without a separator, Finish gives out what the decoder still holds.
      if (!separated) m += decoder_->Finish(decoded_.get() + m);
    } else {
      m = 0;
    }
    in = decoded_.get();
  }
  kept = 0;
  token_.clear();
  for (size_t i = 0; i < m; ++i) Keep(in[i], kept);
  token_.DropTrailingDots();
  return kept;
}

}  // namespace kelimora
