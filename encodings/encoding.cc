#include "encodings/encoding.h"

#include <utf8proc.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/utf8.h"

namespace kelimora {
namespace {

using namespace utf8;

// Whether the n bytes at p (their count fits the lead byte) are one
// well-formed sequence. Every lead byte C2-DF with a continuation byte is;
// the longer ones have ranges of their own, which the library checks.
bool WellFormed(const unsigned char* p, int n) {
  if (n == 2) return IsContinuation(p[1]);
  utf8proc_int32_t c;
  return IsContinuation(p[1]) && utf8proc_iterate(p, n, &c) == n;
}

}  // namespace

void EncodingSniffer::Feed(const unsigned char* p, size_t n) {
  const unsigned char* const e = p + n;
  for (const unsigned char* q = p; fed_ < 3 && q < e; ++q, ++fed_) {
    if (*q != kBom[fed_]) fed_ = 3;  // no BOM: stop looking
    else if (fed_ == 2) bom_ = true;
  }
  if (ended_) return;
  if (partial_len_ > 0) p = Resume(p, e);
  while (p < e) {
    // Skip ASCII other than byte 26 sixteen bytes at a time, and take the
    // two-byte sequences (the Turkish letters of a UTF-8 text) and the
    // bytes a Windows-1254 text has in their place on the way.
    while (e - p > 16) {
      uint64_t w0, w1;
      std::memcpy(&w0, p, 8);
      std::memcpy(&w1, p + 8, 8);
      const uint64_t stop0 = StopBytes(w0), stop1 = StopBytes(w1);
      if ((stop0 | stop1) == 0) {
        p += 16;
        continue;
      }
      p += (stop0 != 0 ? std::countr_zero(stop0) : 64 + std::countr_zero(stop1)) >> 3;
      if (*p >= 0xC2 && *p < 0xE0) {
        if (IsContinuation(p[1])) {
          ++sequences_;
          p += 2;
        } else {
          ++stray_;
          ++p;
        }
        continue;
      }
      if (*p == kEndOfText) break;
      p = Sequence(p, e);
    }
    while (p < e && *p < 0x80 && *p != kEndOfText) ++p;
    if (p == e) break;
    if (*p == kEndOfText) {
      ended_ = true;
      partial_len_ = 0;
      return;
    }
    p = Sequence(p, e);
  }
}

// One byte above 127 and the sequence it may start.
const unsigned char* EncodingSniffer::Sequence(const unsigned char* p, const unsigned char* e) {
  const int need = SequenceLength(*p);
  if (KeepUnfinished(p, e, need, partial_, partial_len_)) return e;  // the rest comes next time
  if (need > 0 && e - p >= need && WellFormed(p, need)) {
    ++sequences_;
    return p + need;
  }
  ++stray_;
  return p + 1;
}

// Completes a sequence cut by the end of the last piece. A sequence that
// turns out malformed is stray bytes, all of it: after its lead byte only
// continuation bytes were kept, and none of those starts a sequence.
const unsigned char* EncodingSniffer::Resume(const unsigned char* p, const unsigned char* e) {
  const int need = SequenceLength(partial_[0]);
  while (partial_len_ < need && p < e && IsContinuation(*p)) partial_[partial_len_++] = *p++;
  if (partial_len_ < need && p == e) return p;  // cut again
  if (partial_len_ == need && WellFormed(partial_, need)) {
    ++sequences_;
  } else {
    stray_ += partial_len_;
  }
  partial_len_ = 0;
  return p;
}

void EncodingSniffer::Finish() {
  stray_ += partial_len_;
  partial_len_ = 0;
}

bool EncodingSniffer::Settled(long long remaining) const {
  if (bom_ || ended_) return true;
  if (fed_ < 3) return false;  // a BOM may still come
  // Each sequence still to come takes two bytes at least; one may finish
  // the cut sequence held.
  const long long more = remaining + partial_len_;
  if (stray_ * kSequencesPerStrayByte > sequences_ + more / 2) return true;  // never UTF-8
  return sequences_ >= 1 && (stray_ + more) * kSequencesPerStrayByte <= sequences_;  // UTF-8 for good
}

Encoding EncodingSniffer::verdict() const {
  if (bom_) return Encoding::kUtf8;
  if (sequences_ >= 1 && stray_ * kSequencesPerStrayByte <= sequences_) return Encoding::kUtf8;
  return Encoding::kCp1254;
}

Encoding DetectEncoding(std::string_view text) {
  EncodingSniffer sniffer;
  sniffer.Feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  sniffer.Finish();
  return sniffer.verdict();
}

Encoding DetectEncoding(const InputFile& file, size_t chunk_bytes) {
  if (!file.is_open()) return Encoding::kCp1254;
  if (chunk_bytes == 0) chunk_bytes = kDetectChunkBytes;
  const long long size = file.PlainSize();
  auto buf = std::make_unique<unsigned char[]>(chunk_bytes);
  EncodingSniffer sniffer;
  long long offset = 0;
  for (;;) {
    int error = 0;
    const long n = file.ReadAt(buf.get(), chunk_bytes, offset, error);
    if (n <= 0) break;
    sniffer.Feed(buf.get(), size_t(n));
    offset += n;
    if (size >= 0 && offset <= size && sniffer.Settled(size - offset)) return sniffer.verdict();
  }
  sniffer.Finish();
  return sniffer.verdict();
}

}  // namespace kelimora
