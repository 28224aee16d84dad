#include "entries/entry_list.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kelimora {

namespace {

// A long record's header has 24 bits for its ordinal.
int32_t CheckedSlots(int32_t slots) {
  if (slots < 0 || uint32_t(slots) > EntryList::kOrdinalMask) throw std::length_error("entry list too long");
  return slots;
}

}  // namespace

EntryList::EntryList(int32_t slots)
    : arena_memory_(size_t(CheckedSlots(slots)) * (kHeader + kRecordCapacity - SortEntry::kInline) + kRecordRoom + 64),
      entry_memory_((size_t(slots) + 1) * sizeof(SortEntry)),
      arena_(arena_memory_.data()),
      entries_(reinterpret_cast<SortEntry*>(entry_memory_.data())),
      slots_(slots) {}

EntryList::~EntryList() = default;

void EntryList::Store(int32_t i, std::string_view v) {
  int len = int(std::min<size_t>(v.size(), kRecordCapacity));
  if (len > 0) std::memcpy(Begin(i).data(), v.data(), size_t(len));
  Commit(i, len);
}

namespace {

// 32 bytes of 0xFF then 32 of zero: 32 bytes loaded from kMaskBytes + 32 - k
// keep the first k bytes of whatever they are ANDed with.
alignas(64) constexpr unsigned char kMaskBytes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

void EntryList::Commit(int32_t i, int len) {
  if (i == 1) {  // a new list
    next_ = 0;
    long_records_ = shared_heads_ = 0;
    std::memset(recent_heads_, 0, sizeof recent_heads_);
  }
  const bool is_long = len > SortEntry::kInline;
  entry_memory_.FillingTo(reinterpret_cast<const char*>(entries_ + i + 1));
  if (is_long) arena_memory_.FillingTo(arena_ + next_ + kRecordRoom);
  // The entry is the length byte and the first 27 record bytes, zero after
  // the record's end: 32 bytes copied at once and masked.
  scratch_[0] = char(len);
  int keep = 1 + (is_long ? SortEntry::kInline : len);
  uint64_t word[4], mask[4];
  std::memcpy(word, scratch_, 32);
  std::memcpy(mask, kMaskBytes + 32 - keep, 32);
  for (int k = 0; k < 4; ++k) word[k] &= mask[k];
  SortEntry& e = entries_[i];
  std::memcpy(&e, word, 32);
  if (!is_long) {
    e.x = uint32_t(i);
    return;
  }
  // The header and the tail, as three whole 32-byte blocks: the arena
  // and the scratch space both have room past them.
  char* at = arena_ + next_;
  const uint32_t header = uint32_t(i) | uint32_t(len) << 24;
  std::memcpy(at, &header, kHeader);
  std::memcpy(at + kHeader, scratch_ + 1 + SortEntry::kInline, 96);
  e.x = uint32_t(next_);
  next_ += size_t(kHeader + len - SortEntry::kInline);
  NoteHead(word);
}

// Counts the long records whose first 27 bytes were among those of the
// last long records stored (a small table of hashes, one per bucket):
// records of one long word, or of words that share a long beginning, find
// theirs; long records that differ early almost never do.
void EntryList::NoteHead(const uint64_t word[4]) {
  ++long_records_;
  uint64_t h = (word[0] & ~uint64_t(0xFF)) * 0x9E3779B97F4A7C15ull;
  h = (h ^ word[1]) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ word[2]) * 0x94D049BB133111EBull;
  h = (h ^ word[3]) * 0x9E3779B97F4A7C15ull;
  const uint32_t tag = uint32_t(h >> 32) | 1;
  uint32_t& bucket = recent_heads_[(h >> 20) & 1023];
  shared_heads_ += bucket == tag;
  bucket = tag;
}

}  // namespace kelimora
