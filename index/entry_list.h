// The entry list B: 5,000,000 records of up to 120 bytes, reserved once
// for the whole run. Records are stored one after another in a reserved
// arena, a length byte then the bytes in use, so filling the list touches
// only the memory the records need; each slot number maps to its record
// through a small sort entry that also carries the record's first bytes.
// The sorter exchanges these entries, not the records: comparing and
// exchanging cost the same for short and long records, and most
// comparisons never leave the entry array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelimora {

// One record as stored: the length byte, then the bytes in use. Only
// `len` bytes of `s` belong to the record; a record may be changed in
// place as long as it does not grow.
struct Slot {
  static constexpr int kCapacity = 120;
  uint8_t len;
  char s[kCapacity];

  std::string_view view() const { return {s, len}; }
};
static_assert(sizeof(Slot) == 121 && alignof(Slot) == 1);

// What the sorter moves around: the first 27 bytes of the record as
// big-endian numbers, zero-padded, with the record's length in the lowest
// byte, and where the record lies.
struct SortEntry {
  static constexpr int kPrefixBytes = 27;
  uint64_t p0, p1, p2;  // bytes 0-7, 8-15, 16-23
  uint32_t p3;          // bytes 24-26, then the length
  uint32_t off;         // offset of the record in the arena

  uint8_t len() const { return uint8_t(p3); }
};
static_assert(sizeof(SortEntry) == 32);

class EntryList {
 public:
  static constexpr int32_t kSlots = 5'000'000;  // S

  explicit EntryList(int32_t slots = kSlots);
  ~EntryList();
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  int32_t slots() const { return slots_; }

  // Slots count from 1.
  Slot& operator[](int32_t i) { return *reinterpret_cast<Slot*>(arena_ + entries_[i].off); }
  const Slot& operator[](int32_t i) const {
    return *reinterpret_cast<const Slot*>(arena_ + entries_[i].off);
  }

  // Stores the first 120 bytes of v as record i. Records are stored in
  // order: slot 1 starts the list afresh, every other i follows i - 1.
  void Store(int32_t i, std::string_view v);

  // The same in two steps, for a record built in place: Begin gives where
  // the bytes of record i go (room for 120), Commit makes it len bytes.
  char* Begin(int32_t i) {
    if (i == 1) next_ = 0;
    return arena_ + next_ + 1;
  }
  void Commit(int32_t i, int len);

  SortEntry* entries() { return entries_; }  // [1..slots]
  // Asks the processor to start loading record i, which a pass in sorted
  // order will want a little later.
  void Prefetch(int32_t i) const { __builtin_prefetch(arena_ + entries_[i].off); }
  const char* arena() const { return arena_; }

 private:
  char* arena_;
  SortEntry* entries_;
  size_t arena_bytes_, entry_bytes_;
  size_t next_ = 0;  // where the next record goes
  int32_t slots_;
};

}  // namespace kelimora
