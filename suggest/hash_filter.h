// A set of hashes that says "surely not here" of most hashes not in it,
// from a few bits a key: small enough to stay in the processor's nearest
// caches while a table of strings would not, and asked before the table
// where most questions have the answer no.
#pragma once

#include <cstdint>
#include <vector>

namespace kelimora {

class HashFilter {
 public:
  // About one hash in eight not in the set passes.
  void Size(size_t keys) {
    size_t bits = 4096;
    while (bits < keys * 8) bits *= 2;
    words_.assign(bits / 64, 0);
    mask_ = bits - 1;
  }
  void Add(uint64_t hash) {
    const uint64_t b = Bit(hash);
    words_[b >> 6] |= uint64_t(1) << (b & 63);
  }
  bool MayHold(uint64_t hash) const {
    const uint64_t b = Bit(hash);
    return (words_[b >> 6] >> (b & 63)) & 1;
  }

 private:
  // Bits of the hash that a table's slot number does not use.
  uint64_t Bit(uint64_t hash) const { return (hash >> 24) & mask_; }

  std::vector<uint64_t> words_;
  uint64_t mask_ = 0;
};

}  // namespace kelimora
