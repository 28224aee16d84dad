// A table from short byte strings (the folded words and their parts) to
// small records: open addressing, the keys kept end to end in one arena,
// so a word seen again costs a hash and a compare, and a new one no
// allocation of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelimora {

template <class Value>
class StringTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  static uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  // The entry of key, or kNone.
  uint32_t Find(std::string_view key) const { return Find(key, Hash(key)); }
  uint32_t Find(std::string_view key, uint64_t hash) const {
    if (slots_.empty()) return kNone;
    for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
      const uint64_t slot = slots_[s];
      if (slot == kEmpty) return kNone;
      if (slot >> 32 == hash >> 32 && this->key(uint32_t(slot)) == key) return uint32_t(slot);
    }
  }

  // The entry of key, made with a Value{} when there is none.
  uint32_t Add(std::string_view key) { return Add(key, Hash(key)); }
  uint32_t Add(std::string_view key, uint64_t hash) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
    size_t s = hash & mask_;
    for (;; s = (s + 1) & mask_) {
      const uint64_t slot = slots_[s];
      if (slot == kEmpty) break;
      if (slot >> 32 == hash >> 32 && this->key(uint32_t(slot)) == key) return uint32_t(slot);
    }
    const uint32_t e = uint32_t(entries_.size());
    entries_.push_back({hash, arena_.size(), uint32_t(key.size()), Value{}});
    arena_.append(key);
    slots_[s] = Slot(hash, e);
    return e;
  }

  std::string_view key(uint32_t e) const { return {arena_.data() + entries_[e].offset, entries_[e].len}; }
  Value& operator[](uint32_t e) { return entries_[e].value; }
  const Value& operator[](uint32_t e) const { return entries_[e].value; }
  uint32_t size() const { return uint32_t(entries_.size()); }

 private:
  struct Entry {
    uint64_t hash;
    size_t offset;
    uint32_t len;
    Value value;
  };

  void Grow() {
    const size_t n = slots_.empty() ? 1024 : slots_.size() * 2;
    slots_.assign(n, kEmpty);
    mask_ = n - 1;
    for (uint32_t e = 0; e < entries_.size(); ++e) {
      size_t s = entries_[e].hash & mask_;
      while (slots_[s] != kEmpty) s = (s + 1) & mask_;
      slots_[s] = Slot(entries_[e].hash, e);
    }
  }

  // A slot holds the entry's number and the high half of its hash, so
  // that a probe past other keys need not look at their entries.
  static constexpr uint64_t kEmpty = UINT64_MAX;
  static uint64_t Slot(uint64_t hash, uint32_t e) { return (hash >> 32) << 32 | e; }

  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  std::vector<Entry> entries_;
  std::string arena_;
};

}  // namespace kelimora
