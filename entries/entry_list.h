// The entry list B: 5,000,000 records of up to 120 bytes, reserved once
// for the whole run.
//
// Each slot is a 32-byte sort entry: the record's length, its first 27
// bytes (zero after its end) and four bytes more. A record of up to 27
// bytes lies wholly in its entry (most records are that short), and the
// four bytes hold the ordinal at which it was stored. A longer record
// keeps the rest of its bytes, its tail, in an arena, after a four-byte
// header with its ordinal and length; the entry's four bytes say where.
// So a list of 5,000,000 records of 120 bytes takes 32 + 4 + 93 bytes a
// record, and filling a list of short records touches the arena not at
// all.
//
// While a sort runs, the four bytes of a long record may instead hold its
// rank among the long records (see index/long_ranks.h): then comparing
// two long records never leaves the entries. Every sort gives the arena
// places back before it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/large_memory.h"
#include "base/short_string.h"

namespace kelimora {

// The most bytes a record has.
inline constexpr int kRecordCapacity = 120;

// A record copied out of the list, to be changed (decoded, for one) without
// touching the list.
using RecordBuffer = ShortString<kRecordCapacity>;

// Where the bytes of a record being built go: exactly kRecordCapacity of
// them may be written.
using RecordSpace = std::span<char, kRecordCapacity>;

struct alignas(32) SortEntry {
  static constexpr int kInline = 27;
  uint8_t len;
  char s[kInline];
  // A short record's ordinal; a long record's place in the arena, or its
  // rank while a sort that ranked the long records runs.
  uint32_t x;

  bool is_long() const { return len > kInline; }
};
static_assert(sizeof(SortEntry) == 32);

// A stored record, read only: the part its entry holds and the tail in
// the arena. Valid while the list is not changed.
class RecordView {
 public:
  RecordView(const SortEntry& e, const char* tail) : e_(&e), tail_(tail) {}

  int size() const { return e_->len; }
  std::string_view head() const {
    return {e_->s, size_t(e_->len < SortEntry::kInline ? e_->len : SortEntry::kInline)};
  }
  // Bytes 28 on; empty for a record of up to 27 bytes.
  std::string_view tail() const {
    return e_->is_long() ? std::string_view(tail_, size_t(e_->len - SortEntry::kInline)) : std::string_view();
  }
  // Copies the record's bytes to out, which has room for
  // kRecordCapacity, and returns how many they are. The entry's 27 bytes
  // are copied whole; only the first size() of those written count.
  int CopyBytes(char* out) const {
    std::memcpy(out, e_->s, SortEntry::kInline);
    if (e_->is_long()) std::memcpy(out + SortEntry::kInline, tail_, size_t(e_->len - SortEntry::kInline));
    return e_->len;
  }
  std::string str() const {
    std::string r(head());
    r += tail();
    return r;
  }

  // Equal bytes: the length and the entry's 27 bytes at once, then the
  // tails.
  friend bool operator==(const RecordView& a, const RecordView& b) {
    if (std::memcmp(a.e_, b.e_, 1 + SortEntry::kInline) != 0) return false;
    return !a.e_->is_long() || std::memcmp(a.tail_, b.tail_, size_t(a.e_->len - SortEntry::kInline)) == 0;
  }
  bool operator==(std::string_view v) const { return v.size() == size_t(size()) && v.starts_with(head()) && v.substr(head().size()) == tail(); }

 private:
  const SortEntry* e_;
  const char* tail_;
};

class EntryList {
 public:
  static constexpr int32_t kSlots = 5'000'000;  // S

  explicit EntryList(int32_t slots = kSlots);
  ~EntryList();
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  int32_t slots() const { return slots_; }

  // Record i; slots count from 1.
  RecordView operator[](int32_t i) const { return View(entries_[i]); }
  RecordView View(const SortEntry& e) const { return RecordView(e, e.is_long() ? Tail(e) : nullptr); }

  // The ordinal (1..N, in the order of storing) of the record now in slot
  // i: before a sort, i itself; after one, where the record was stored.
  int32_t StoredAt(int32_t i) const {
    const SortEntry& e = entries_[i];
    return e.is_long() ? int32_t(Header(e.x) & kOrdinalMask) : int32_t(e.x);
  }

  // Stores the first 120 bytes of v as record i. Records are stored in
  // order: slot 1 starts the list afresh, every other i follows i - 1.
  void Store(int32_t i, std::string_view v);

  // The same in two steps, for a record built in place: Begin gives where
  // the bytes of record i go, Commit makes it the first len of them.
  RecordSpace Begin(int32_t /*i*/) { return RecordSpace(scratch_ + 1, kRecordCapacity); }
  void Commit(int32_t i, int len);

  // Asks the processor to start loading record i, which a pass in sorted
  // order will want a little later.
  void Prefetch(int32_t i) const {
    if (entries_[i].is_long()) __builtin_prefetch(arena_ + entries_[i].x);
  }

  // For the sorts.
  SortEntry* entries() { return entries_; }  // [1..slots]
  const SortEntry* entries() const { return entries_; }
  // A long record's tail, where its entry says (not while it holds a rank).
  const char* Tail(const SortEntry& e) const { return TailAt(e.x); }
  // A long record's tail and header by its place in the arena. The
  // header holds its ordinal (kOrdinalMask) and its length (the top byte).
  const char* TailAt(uint32_t place) const { return arena_ + place + kHeader; }
  uint32_t Header(uint32_t place) const {
    uint32_t h;
    std::memcpy(&h, arena_ + place, kHeader);
    return h;
  }
  void SetHeader(uint32_t place, uint32_t h) { std::memcpy(arena_ + place, &h, kHeader); }
  static constexpr uint32_t kOrdinalMask = (1u << 24) - 1;
  // Long records stored since slot 1, and how many of them found the first
  // 27 bytes of their own among the long records stored shortly before:
  // a measure of how many share their beginnings.
  int32_t long_records() const { return long_records_; }
  int32_t shared_heads() const { return shared_heads_; }
  // Bytes of memory the list holds now (entries and arena in use).
  size_t bytes_in_use(int32_t n) const { return size_t(n + 1) * sizeof(SortEntry) + next_; }

 private:
  static constexpr int kHeader = 4;  // a tail's header: ordinal and length
  // Records are copied in whole blocks of this many bytes.
  static constexpr int kBlock = 32;
  // What storing a long record may touch in the arena: the header and
  // the tail, written as a whole number of blocks.
  static constexpr int kRecordRoom = kHeader + 3 * kBlock;
  static_assert(kRecordCapacity - SortEntry::kInline <= 3 * kBlock);

  void NoteHead(const uint64_t word[4]);

  LargeRegion arena_memory_, entry_memory_;
  char* arena_;
  SortEntry* entries_;
  size_t next_ = 0;  // where the next tail goes
  int32_t slots_;
  int32_t long_records_ = 0, shared_heads_ = 0;
  uint32_t recent_heads_[1024] = {};  // hashes of the heads of recent long records
  // The record being built: its length byte, its 120 bytes, and room for
  // whole-block copies past them (five blocks in all).
  alignas(kBlock) char scratch_[5 * kBlock] = {};
  static_assert(sizeof(scratch_) >= 1 + kRecordCapacity + kBlock - 1);
};

}  // namespace kelimora
