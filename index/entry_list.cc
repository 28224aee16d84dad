#include "index/entry_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older headers lack it
#endif

namespace kelimora {
namespace {

// Reserves address space that the system backs only when asked or
// touched. Huge pages are not asked for: what they cost on first touch
// varies most from machine to machine (on one measured, 0.6 s against
// 0.27 s for reading 5,000,000 records with ordinary pages; on another,
// no less than backing ordinary pages ahead, as PageIn does), and the
// sort gains back only a few hundredths.
void* Reserve(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

}  // namespace

EntryList::EntryList(int32_t slots) : slots_(slots) {
  // A long record's header has 24 bits for its ordinal.
  if (slots < 0 || uint32_t(slots) > kOrdinalMask) throw std::length_error("entry list too long");
  arena_bytes_ = size_t(slots) * (kHeader + kRecordCapacity - SortEntry::kInline) + kRecordRoom + 64;
  entry_bytes_ = (size_t(slots) + 1) * sizeof(SortEntry);
  arena_ = static_cast<char*>(Reserve(arena_bytes_));
  entries_ = static_cast<SortEntry*>(Reserve(entry_bytes_));
  arena_ready_ = arena_;
  entries_ready_ = reinterpret_cast<char*>(entries_);
}

// Backs the next megabyte of a region in one call before it is written.
// Taking the memory page by page, on first touch, costs a fault for every
// 4 KiB; in a virtual machine those faults can cost more than the reading
// itself (0.4 s against 0.2 s for the 160 MB of entries of a full list).
// The ready marks only grow, so memory already backed is not asked for
// again. Where the system cannot do this (before Linux 5.14), the first
// touch backs the memory as before.
void EntryList::PageIn(int32_t i, size_t arena_end) {
  constexpr size_t kChunk = size_t(1) << 20;
  auto advance = [&](char* base, size_t size, char*& ready, const char* need) {
    while (page_in_ && ready < need && ready < base + size) {
      size_t len = std::min(kChunk, size_t(base + size - ready));
      if (madvise(ready, len, MADV_POPULATE_WRITE) != 0) page_in_ = false;
      ready += len;
    }
    if (!page_in_) ready = base + size;  // no more asking
  };
  advance(arena_, arena_bytes_, arena_ready_, arena_ + arena_end);
  advance(reinterpret_cast<char*>(entries_), entry_bytes_, entries_ready_,
          reinterpret_cast<const char*>(entries_ + i + 1));
}

EntryList::~EntryList() {
  munmap(arena_, arena_bytes_);
  munmap(entries_, entry_bytes_);
}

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
  if (reinterpret_cast<char*>(entries_ + i + 1) > entries_ready_ ||
      (is_long && arena_ + next_ + kRecordRoom > arena_ready_))
    PageIn(i, next_ + kRecordRoom);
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
