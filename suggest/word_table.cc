/*
 * Counts keys in an open-addressed table: Add and Find start at the slot the hash's tag picks and
 * walk on until an empty slot, whose id is 0. Each new key is appended to the arena and numbered
 * in order of arrival. Grow doubles the slots once the keys pass three quarters of them. Add and
 * Find need the slots, so they come before DropSlots.
 */
#include "suggest/word_table.h"

#include <algorithm>

namespace kelimora {

WordTable::WordTable(size_t expected) {
  size_t slots = 1024;
  while (slots * 3 < expected * 4) slots *= 2;
  Allocate(slots);
  start_.reserve(expected + 1);
  arena_.reserve(expected * 8);  // a word is a few bytes
  // Key k spans start_[k] to start_[k+1].
  start_.push_back(0);
}

void WordTable::Allocate(size_t slots) {
  memory_ = std::make_unique<LargeRegion>(slots * sizeof(Slot));
  slots_ = reinterpret_cast<Slot*>(memory_->data());
  mask_ = slots - 1;
  room_ = slots / 4 * 3;
}

uint32_t WordTable::Add(std::string_view key, uint64_t hash, uint32_t times) {
  const uint32_t tag = Tag(hash);
  size_t i = Home(hash);
  for (; slots_[i].id != 0; i = (i + 1) & mask_) {
    if (Holds(slots_[i], tag, key)) {
      slots_[i].count += times;
      return slots_[i].id - 1;
    }
  }
  const uint32_t k = size();
  Slot& s = slots_[i];
  s.tag = tag;
  // The id is the key's number plus one, so 0 can mean empty.
  s.id = k + 1;
  s.count = times;
  s.len = uint8_t(key.size());
  std::memcpy(s.head, key.data(), std::min(key.size(), kHead));
  arena_.append(key.data(), key.size());
  start_.push_back(arena_.size());
  if (size() > room_) Grow();
  return k;
}

uint32_t WordTable::Find(std::string_view key, uint64_t hash, uint32_t* count) const {
  const uint32_t tag = Tag(hash);
  for (size_t i = Home(hash); slots_[i].id != 0; i = (i + 1) & mask_) {
    if (!Holds(slots_[i], tag, key)) continue;
    if (count != nullptr) *count = slots_[i].count;
    return slots_[i].id - 1;
  }
  return kNone;
}

void WordTable::Grow() {
  // The old region lives until Grow returns, so from stays valid while the slots are copied.
  const std::unique_ptr<LargeRegion> old = std::move(memory_);
  const Slot* from = slots_;
  const size_t n = mask_ + 1;
  Allocate(n * 2);
  for (size_t j = 0; j < n; ++j) {
    if (from[j].id == 0) continue;
    // This is the home Home gives under the new mask; the stored tag spares rehashing the key.
    size_t i = from[j].tag & mask_;
    while (slots_[i].id != 0) i = (i + 1) & mask_;
    slots_[i] = from[j];
  }
}

void WordTable::Counts(BigArray<uint32_t>& counts) const {
  counts.assign(size(), 0);
  for (size_t i = 0; i <= mask_; ++i)
    if (slots_[i].id != 0) counts[slots_[i].id - 1] = slots_[i].count;
}

void WordTable::DropSlots() {
  memory_.reset();
  slots_ = nullptr;
}

}  // namespace kelimora
