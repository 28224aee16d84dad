// The entry list: 5,000,000 slots of up to 120 bytes plus a length,
// reserved once for the whole run. The storage is mapped, not allocated:
// the system pages it in only as slots are used, and huge pages are asked
// for so that filling millions of slots does not pay a fault per 4 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelimora {

// One slot: the length byte, then the bytes. 121 bytes, no padding.
struct Slot {
  static constexpr int kCapacity = 120;
  uint8_t len;
  char s[kCapacity];

  std::string_view view() const { return {s, len}; }
};
static_assert(sizeof(Slot) == 121);

class EntryList {
 public:
  static constexpr int32_t kSlots = 5'000'000;  // S

  explicit EntryList(int32_t slots = kSlots);
  ~EntryList();
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  int32_t slots() const { return slots_; }
  // Slots count from 1.
  Slot& operator[](int32_t i) { return base_[i - 1]; }
  const Slot& operator[](int32_t i) const { return base_[i - 1]; }
  // Stores the first 120 bytes of v in slot i.
  void Store(int32_t i, std::string_view v);

 private:
  Slot* base_;
  size_t bytes_;
  int32_t slots_;
};

}  // namespace kelimora
