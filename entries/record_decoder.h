// Records of the sorted list decoded for the writing pass: each copied
// out of the list into a buffer of this pass and decoded there (AYAR2),
// the list left as it is.
//
// Most records hold no substitute at all, and on records of long plain
// words looking for one byte by byte costs more than the rest of the
// writing. A substitute is its lead and then bytes that are nearly always
// the same ("zzzz" after most leads), so a record that nowhere holds, side
// by side, the three bytes after the lead of some substitute holds none;
// in a part longer than 32 bytes that is looked for 16 places at a time,
// and only a part that may hold one is decoded.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/codec.h"
#include "entries/entry_list.h"

namespace kelimora {

class RecordDecoder {
 public:
  explicit RecordDecoder(const CodecTable& table) : table_(table) {
    const int width = table.width();
    follow_ = width - 1 < kFollow ? width - 1 : kFollow;
    for (int row = 0; row < table.rows(); ++row) {
      std::string_view sub = table.substitute(row);
      by_word_ = by_word_ && sub.find(' ') == std::string_view::npos;
      bool known = false;
      for (int p = 0; p < patterns_; ++p) known |= std::memcmp(pattern_[p], sub.data() + 1, size_t(follow_)) == 0;
      if (known || follow_ < 1) continue;
      std::memcpy(pattern_[patterns_], sub.data() + 1, size_t(follow_));
      for (int k = 0; k < follow_; ++k)
        for (int lane = 0; lane < 16; ++lane) splat_[patterns_][k][lane] = pattern_[patterns_][k];
      ++patterns_;
    }
  }

  // The record's text: its bytes with every substitute back as its letter.
  // Valid until the next call.
  //
  // A record that begins with the same word and blank as the record
  // before (as sorted, most do) takes that word's decoding as it stands
  // and decodes only what follows the blank. No substitute holds a blank,
  // so none runs across it: the part up to the blank decodes the same
  // whatever follows, and decoding resumes right after it.
  std::string_view Decode(const RecordView& r) {
    const int len = r.CopyBytes(stored_);
    if (word_ > 0 && len >= word_ && std::memcmp(stored_, word_bytes_, size_t(word_)) == 0)
      return {out_, size_t(out_word_ + DecodePart(stored_ + word_, len - word_, out_ + out_word_))};
    const void* blank = by_word_ ? std::memchr(stored_, ' ', size_t(len)) : nullptr;
    word_ = blank == nullptr ? 0 : int(static_cast<const char*>(blank) - stored_) + 1;
    std::memcpy(word_bytes_, stored_, size_t(word_));
    out_word_ = DecodePart(stored_, word_, out_);
    return {out_, size_t(out_word_ + DecodePart(stored_ + word_, len - word_, out_ + out_word_))};
  }

 private:
  // Decodes the n bytes at from into to; returns how many came out.
  int DecodePart(const char* from, int n, char* to) {
    std::memcpy(to, from, size_t(n));
    uint8_t len = uint8_t(n);
    if (len <= kLookFrom || follow_ < 1 || MayHoldSubstitute(to, len)) kelimora::Decode(to, len, table_);
    return len;
  }

  static constexpr int kFollow = 3;  // bytes after a lead looked at
  // A record this short is decoded at once: looking costs as much.
  static constexpr int kLookFrom = 32;
  typedef char V16 __attribute__((vector_size(16)));

  // Whether some place from 1 on starts the bytes that follow the lead of
  // a substitute. Places past the record's end may answer yes; that only
  // costs a decoding that changes nothing.
  bool MayHoldSubstitute(const char* s, int len) const {
    for (int at = 1; at + follow_ <= len; at += 16) {
      V16 next[kFollow];
      for (int k = 0; k < follow_; ++k) std::memcpy(&next[k], s + at + k, 16);
      V16 hit = {};
      for (int p = 0; p < patterns_; ++p) {
        V16 all = next[0] == splat_[p][0];
        for (int k = 1; k < follow_; ++k) all &= next[k] == splat_[p][k];
        hit |= all;
      }
      uint64_t half[2];
      std::memcpy(half, &hit, 16);
      if ((half[0] | half[1]) != 0) return true;
    }
    return false;
  }

  const CodecTable& table_;
  int follow_ = 0;
  int patterns_ = 0;
  char pattern_[CodecTable::kMaxRows][kFollow] = {};
  V16 splat_[CodecTable::kMaxRows][kFollow] = {};
  // The record as stored, and as decoded; each with room for 16-byte
  // loads from any place in it.
  alignas(16) char stored_[kRecordCapacity + 32] = {};
  alignas(16) char out_[kRecordCapacity + 32] = {};
  // The stored bytes of the last record decoded whole, up to and with its
  // first blank (none: 0), and how many bytes they decoded to.
  char word_bytes_[kRecordCapacity] = {};
  int word_ = 0, out_word_ = 0;
  bool by_word_ = true;  // no substitute holds a blank
};

}  // namespace kelimora
