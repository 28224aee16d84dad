// Memory for the run's large tables (the entry list, its arena, the ranks
// of long records): address space reserved once and backed by the system
// only as far as it is used.
//
// Backing memory is the dearest part of filling a large table. Page by
// page, on first touch, every 4 KiB costs a fault, and in a virtual
// machine the host may have to find memory for the page too: on the
// machine measured, backing the 615 MiB of a list of 5,000,000 records of
// 120 bytes cost about a second, more than reading the text into it. So
// the region asks for huge pages (2 MiB, where the system has them to
// give), which spare the sorts and the writing pass most misses of the
// address cache when they read records all over the arena; and while the
// region is being filled, a thread of its own backs the huge pages ahead
// of the fill on the other processor, so that the two share the work.
//
// Backing is only ever a request: a page not yet backed is backed when
// first touched, as any memory is. Where the system has no huge pages,
// cannot back memory on request (before Linux 5.14) or cannot start a
// thread, the bytes are the same, only slower to come.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace kelimora {

class LargeRegion {
 public:
  // Reserves `bytes`; throws std::bad_alloc when the address space is
  // not there. Nothing is backed yet.
  explicit LargeRegion(size_t bytes);
  ~LargeRegion();
  LargeRegion(const LargeRegion&) = delete;
  LargeRegion& operator=(const LargeRegion&) = delete;

  char* data() const { return base_; }
  size_t size() const { return bytes_; }

  // Backs the memory below `end` now, in this thread.
  void BackTo(const char* end);

  // The region is being filled in order, and the fill is about to write
  // below `end`: the memory there is backed before this returns, and the
  // backing thread works ahead of it. Cheap while `end` stays in memory
  // already backed.
  void FillingTo(const char* end) {
    if (end > ready_) Fill(end);
  }

 private:
  // Huge pages backed ahead of the fill, at most: what a region holds
  // beyond what it needs.
  static constexpr uint32_t kAhead = 4;
  enum : uint8_t { kFree, kClaimed, kBacked };

  void Fill(const char* end);
  // Backs huge page k unless the other thread does or did; false when
  // the system refuses.
  bool Claim(uint32_t k);
  void BackAhead();

  char* mapping_;  // as the system gave it
  size_t mapping_bytes_;
  char* base_;  // aligned to a huge page
  size_t bytes_;
  uint32_t pages_;  // huge pages in the region
  const char* ready_;  // the fill may write below this
  // What became of each huge page; where the fill is, as a page number.
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::atomic<uint32_t> filling_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> can_back_{true};  // false once the system has refused
  std::thread backer_;
  bool backer_tried_ = false;
};

}  // namespace kelimora
