// The entry list B: 5,000,000 records of up to 120 bytes, reserved once
// for the whole run. Each slot is a 32-byte entry that holds a record of up
// to 27 bytes in place (most records are that short); a longer record lies
// in a reserved arena and its entry keeps its first 27 bytes. So filling
// the list touches little more memory than the records need, and the
// sorter exchanges 32-byte entries whose bytes decide almost every
// comparison without leaving the entry array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelimora {

// One record: the length byte, then the bytes in use. Only `len` bytes of
// `s` belong to the record (the storage behind a short record ends after
// 27 of them); a record may be changed in place as long as it does not
// grow.
struct Slot {
  static constexpr int kCapacity = 120;
  uint8_t len;
  char s[kCapacity];

  std::string_view view() const { return {s, len}; }
};
static_assert(sizeof(Slot) == 121 && alignof(Slot) == 1);

// A slot as the sorter moves it: a short record itself, laid out as a
// Slot, or the first bytes of a long one and where it lies. The bytes after
// the first `len` (up to kInline) are zero, so entries compare as
// zero-padded byte strings.
struct alignas(32) SortEntry {
  static constexpr int kInline = 27;
  uint8_t len;
  char s[kInline];
  uint32_t off;  // a long record's place in the arena

  bool is_long() const { return len > kInline; }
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
  Slot& operator[](int32_t i) { return SlotOf(entries_[i]); }
  const Slot& operator[](int32_t i) const { return SlotOf(entries_[i]); }
  Slot& SlotOf(SortEntry& e) const {
    return *reinterpret_cast<Slot*>(e.is_long() ? arena_ + e.off : reinterpret_cast<char*>(&e));
  }
  const Slot& SlotOf(const SortEntry& e) const {
    return *reinterpret_cast<const Slot*>(e.is_long() ? arena_ + e.off : reinterpret_cast<const char*>(&e));
  }

  // Stores the first 120 bytes of v as record i. Records are stored in
  // order: slot 1 starts the list afresh, every other i follows i - 1.
  void Store(int32_t i, std::string_view v);

  // The same in two steps, for a record built in place: Begin gives where
  // the bytes of record i go (room for 120), Commit makes it len bytes.
  char* Begin(int32_t i) {
    if (i == 1) next_ = 0;
    char* bytes = arena_ + next_ + 1;
    if (bytes + kRecordRoom > arena_ready_ || reinterpret_cast<char*>(entries_ + i + 1) > entries_ready_)
      PageIn(bytes, i);
    return bytes;
  }
  void Commit(int32_t i, int len);

  SortEntry* entries() { return entries_; }  // [1..slots]

  // Asks the processor to start loading record i, which a pass in sorted
  // order will want a little later.
  void Prefetch(int32_t i) const {
    if (entries_[i].is_long()) __builtin_prefetch(arena_ + entries_[i].off);
  }

 private:
  // What building record i may touch in the arena: its 120 bytes, and
  // the 32 that Commit reads from its length byte on.
  static constexpr int kRecordRoom = Slot::kCapacity + 32;

  // Has the system back the memory ahead of record i before it is used.
  void PageIn(const char* bytes, int32_t i);

  char* arena_;
  SortEntry* entries_;
  char* arena_ready_;    // the arena is backed below this
  char* entries_ready_;  // the entries are backed below this
  bool page_in_ = true;  // false once the system has refused it
  size_t arena_bytes_, entry_bytes_;
  size_t next_ = 0;  // where the next long record goes
  int32_t slots_;
};

}  // namespace kelimora
