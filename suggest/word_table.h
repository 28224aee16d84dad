// A table of the text's words (or their forms), numbered in the order each
// was first added, with how often each was added.
//
// A long text has words by the million, most of them seen again and again,
// and the table is far larger than the processor's caches: every look-up
// is a trip to memory, and a table that kept its keys apart from its slots
// would make two or three such trips a word, one after the other. Here a
// slot is half a cache line and holds its key's first 19 bytes, its count
// and its number, so that finding a word of up to 19 bytes is one trip,
// which the caller may ask for ahead of time (Prefetch) and overlap with
// the trips of the words after it. A longer key is compared in the arena,
// where every key is also kept end to end.
//
// The slots lie in a region of their own, so that they need no zeroing
// (an empty slot is all zero) and cost no fault per 4 KiB when touched.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"
#include "suggest/big_array.h"

namespace kelimora {

class WordTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // `expected` keys are foreseen: the slots are sized for them, and grow
  // when there are more.
  explicit WordTable(size_t expected);

  static uint64_t Hash(std::string_view key) {
    uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
    const char* p = key.data();
    size_t n = key.size();
    for (; n >= 8; p += 8, n -= 8) h = Mix(h, Load8(p));
    if (n > 0) h = Mix(h, Load(p, n));
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
  }

  // The key of this hash will soon be looked for.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[Home(hash)], 1); }

  // The number of key, counted `times` more; added when new. The hash
  // may be any the caller likes, as long as a key always has the same.
  uint32_t Add(std::string_view key, uint64_t hash, uint32_t times = 1);
  // The number of key, or kNone; its count in *count.
  uint32_t Find(std::string_view key, uint64_t hash, uint32_t* count = nullptr) const;

  std::string_view key(uint32_t k) const { return {arena_.data() + start_[k], size_t(start_[k + 1] - start_[k])}; }
  uint32_t size() const { return uint32_t(start_.size() - 1); }
  // How often each key was added, by number.
  void Counts(BigArray<uint32_t>& counts) const;
  // The keys stay; no more look-ups.
  void DropSlots();

 private:
  struct Slot {
    uint32_t tag;   // the hash's high half; the home slot is taken from it
    uint32_t id;    // the key's number + 1; 0 in an empty slot
    uint32_t count;
    uint8_t len;    // the key's length (keys are at most 255 bytes)
    char head[19];  // its first bytes
  };
  static_assert(sizeof(Slot) == 32);
  static constexpr size_t kHead = sizeof(Slot::head);

  static uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  // The bytes p[0, n) (n below 8) as a number; a loop rather than a
  // call for the few bytes of a word's end.
  static uint64_t Load(const char* p, size_t n) {
    uint64_t w = 0;
    for (size_t i = n; i-- > 0;) w = w << 8 | uint8_t(p[i]);
    return w;
  }
  static uint64_t Mix(uint64_t h, uint64_t w) {
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
  }
  static uint32_t Tag(uint64_t hash) { return uint32_t(hash >> 32); }
  size_t Home(uint64_t hash) const { return Tag(hash) & mask_; }
  // Keys are a few bytes: compared here rather than by a call.
  bool Holds(const Slot& s, uint32_t tag, std::string_view key) const {
    if (s.tag != tag || s.len != key.size()) return false;
    const size_t n = key.size();
    for (size_t i = 0; i < n && i < kHead; ++i)
      if (s.head[i] != key[i]) return false;
    if (n <= kHead) return true;
    const char* rest = arena_.data() + start_[s.id - 1];
    for (size_t i = kHead; i < n; ++i)
      if (rest[i] != key[i]) return false;
    return true;
  }
  void Allocate(size_t slots);
  void Grow();

  std::unique_ptr<LargeRegion> memory_;
  Slot* slots_ = nullptr;
  size_t mask_ = 0;
  size_t room_ = 0;  // keys the slots take before they grow
  BigArray<char> arena_;
  BigArray<uint64_t> start_;  // each key's start in the arena, and the end
};

}  // namespace kelimora
