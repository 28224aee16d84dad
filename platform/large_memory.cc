#include "platform/large_memory.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/system.h"
#include "platform/way_out.h"

namespace kelimora {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

}  // namespace

LargeRegion::LargeRegion(size_t bytes)
    : bytes_(bytes), pages_(uint32_t((bytes + kHugePage - 1) / kHugePage)) {
  // A huge page must lie on its own boundary: a huge page more than asked
  // for, and the region begins at the first boundary in it.
  mapping_bytes_ = bytes + kHugePage;
  void* p = sys::Reserve(mapping_bytes_);
  if (p == nullptr) throw std::bad_alloc();
  mapping_ = static_cast<char*>(p);
  const uintptr_t at = (reinterpret_cast<uintptr_t>(mapping_) + kHugePage - 1) & ~(kHugePage - 1);
  base_ = reinterpret_cast<char*>(at);
  ready_ = base_;
  state_.reset(new std::atomic<uint8_t>[pages_]());
  sys::AskHugePages(base_, bytes_);
}

LargeRegion::~LargeRegion() {
  if (backer_.joinable()) {
    stop_.store(true);
    filling_.fetch_add(1);  // wakes it
    filling_.notify_one();
    backer_.join();
  }
  sys::Release(mapping_, mapping_bytes_);
}

bool LargeRegion::Claim(uint32_t k) {
  uint8_t free = kFree;
  if (state_[k].compare_exchange_strong(free, kClaimed)) {
    const size_t at = size_t(k) * kHugePage;
    if (can_back_.load(std::memory_order_relaxed) &&
        !sys::Back(base_ + at, std::min(kHugePage, bytes_ - at)))
      can_back_.store(false, std::memory_order_relaxed);
    state_[k].store(kBacked, std::memory_order_release);
    state_[k].notify_all();
  }
  return can_back_.load(std::memory_order_relaxed);
}

void LargeRegion::BackTo(const char* end) {
  const uint32_t last = uint32_t(std::min<size_t>(pages_, (size_t(end - base_) + kHugePage - 1) / kHugePage));
  for (uint32_t k = 0; k < last; ++k) Claim(k);
}

// The fill has reached huge page k: it is backed here unless the backing
// thread has it in hand, in which case the fill waits for it.
void LargeRegion::Fill(const char* end) {
  const size_t offset = size_t(end - base_);
  const uint32_t k = uint32_t(std::min<size_t>(pages_ - 1, (offset - 1) / kHugePage));
  if (!backer_tried_ && can_back_.load(std::memory_order_relaxed)) {
    backer_tried_ = true;
    try {
      backer_ = way_out::HelperThread([this] { BackAhead(); });
    } catch (const std::system_error&) {
      // No second thread: the fill backs every page itself.
    }
  }
  filling_.store(k, std::memory_order_relaxed);
  filling_.notify_one();
  for (uint32_t j = uint32_t((ready_ - base_) / kHugePage); j <= k; ++j) {
    Claim(j);
    while (state_[j].load(std::memory_order_acquire) != kBacked) state_[j].wait(kClaimed, std::memory_order_acquire);
  }
  ready_ = k + 1 < pages_ ? base_ + size_t(k + 1) * kHugePage : base_ + bytes_;
}

// The backing thread: backs the huge pages after the one being filled,
// at most kAhead of them, and no more than the fill has used, so that a
// short text is not given memory it never uses; then waits for the fill
// to go on.
void LargeRegion::BackAhead() {
  uint32_t next = 0;
  while (!stop_.load()) {
    const uint32_t at = filling_.load(std::memory_order_relaxed);
    next = std::max(next, at + 1);
    if (next >= pages_) return;
    if (next > at + std::min(kAhead, at + 1)) {  // far enough ahead
      filling_.wait(at, std::memory_order_relaxed);
      continue;
    }
    if (!Claim(next)) return;
    ++next;
  }
}

}  // namespace kelimora
