#include "entries/batch_sort.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/way_out.h"
#include "entries/long_ranks.h"
#include "entries/record_order.h"

namespace kelimora {
namespace {

// Parts at most this large are sorted whole by one thread.
constexpr int32_t kLeaf = 1 << 14;

struct Part {
  int32_t S, R;
  int depth;  // partitions above it
};

// Quicksort in parts shared by the threads: a thread partitions its part,
// hands the smaller side to the shared stack for whichever thread is free,
// and goes on with the larger; small parts it sorts whole. A part that
// has been split too often for its size (an order that defeats the
// median-of-three pivot) is sorted whole at once, by the library's sort,
// which is never quadratic.
class Sorter {
 public:
  Sorter(EntryList& A, bool ranked, int32_t n) : A_(A), E_(A.entries()), ranked_(ranked), n_(n) {}

  void Push(Part p) {
    std::lock_guard<std::mutex> lock(mutex_);
    stack_.push_back(p);
    ++open_;
    ready_.notify_one();
  }

  // Works until every part is sorted. The thread with `progress` also
  // reports the share done while it waits for work.
  void Work(SortProgress progress, void* ctx) {
    for (;;) {
      Part p;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
          if (!stack_.empty()) break;
          if (open_ == 0) return;
          if (progress != nullptr) {
            lock.unlock();
            Report(progress, ctx);
            lock.lock();
            if (!stack_.empty() || open_ == 0) continue;
            ready_.wait_for(lock, std::chrono::milliseconds(20));
          } else {
            ready_.wait(lock);
          }
        }
        p = stack_.back();
        stack_.pop_back();
      }
      Run(p);
      if (progress != nullptr) Report(progress, ctx);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--open_ == 0) ready_.notify_all();
    }
  }

  void Report(SortProgress progress, void* ctx) {
    int percent = int(done_.load(std::memory_order_relaxed) * 100 / std::max<int32_t>(n_, 1));
    if (percent > 99) percent = 99;  // 100 only once all is done
    if (percent > reported_) {
      reported_ = percent;
      progress(ctx, percent);
    }
  }

 private:
  bool Less(const SortEntry& a, const SortEntry& b) const { return CompareEntries(A_, ranked_, a, b) < 0; }

  void SortWhole(int32_t S, int32_t R) {
    const EntryList& A = A_;
    if (ranked_) {
      std::sort(E_ + S, E_ + R + 1, [&A](const SortEntry& a, const SortEntry& b) { return CompareEntries(A, true, a, b) < 0; });
    } else {
      std::sort(E_ + S, E_ + R + 1, [&A](const SortEntry& a, const SortEntry& b) { return CompareEntries(A, false, a, b) < 0; });
    }
    done_.fetch_add(R - S + 1, std::memory_order_relaxed);
  }

  template <class P>
  void Partition(const P& X, int32_t S, int32_t R, int32_t& I, int32_t& J) {
    I = S, J = R;
    do {
      while (X.Above(E_[I])) ++I;
      while (X.Below(E_[J])) --J;
      if (I <= J) {
        std::swap(E_[I], E_[J]);
        ++I;
        --J;
      }
    } while (I <= J);
  }

  void Run(Part p) {
    for (;;) {
      int32_t S = p.S, R = p.R;
      if (R - S + 1 <= kLeaf || p.depth > 64) {
        if (S < R) SortWhole(S, R);
        else if (S == R) done_.fetch_add(1, std::memory_order_relaxed);
        return;
      }
      // Median of three as pivot, held as a copy.
      const int32_t M = S + (R - S) / 2;
      const SortEntry* a = &E_[S];
      const SortEntry* b = &E_[M];
      const SortEntry* c = &E_[R];
      if (Less(*b, *a)) std::swap(a, b);
      if (Less(*c, *b)) b = Less(*c, *a) ? a : c;
      int32_t I, J;
      if (ranked_) {
        Partition(Pivot<true>(A_, *b), S, R, I, J);
      } else {
        Partition(Pivot<false>(A_, *b), S, R, I, J);
      }
      // Between J and I lie records equal to the pivot, in place.
      if (I - J > 1) done_.fetch_add(I - J - 1, std::memory_order_relaxed);
      Part left{S, J, p.depth + 1}, right{I, R, p.depth + 1};
      if (J - S > R - I) std::swap(left, right);  // left: the smaller
      if (left.R - left.S + 1 > kLeaf) {
        Push(left);
      } else if (left.S < left.R) {
        SortWhole(left.S, left.R);
      } else if (left.S == left.R) {
        done_.fetch_add(1, std::memory_order_relaxed);
      }
      p = right;
    }
  }

  EntryList& A_;
  SortEntry* E_;
  const bool ranked_;
  const int32_t n_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Part> stack_;
  int open_ = 0;  // parts pushed and not yet finished
  std::atomic<int64_t> done_{0};
  int reported_ = 0;  // 0 is said before the sort starts
};

}  // namespace

void SortRecords(EntryList& A, int32_t LO, int32_t HI, SortProgress progress, void* ctx) {
  if (progress != nullptr) progress(ctx, 0);
  if (HI > LO) {
    LongRanks ranks;
    const bool two = HI - LO + 1 > 2 * kLeaf && std::thread::hardware_concurrency() >= 2;
    const bool ranked = ranks.Rank(A, LO, HI, two);
    Sorter sorter(A, ranked, HI - LO + 1);
    sorter.Push({LO, HI, 0});
    std::thread helper;
    if (two) {
      try {
        helper = way_out::HelperThread([&sorter] { sorter.Work(nullptr, nullptr); });
      } catch (const std::system_error&) {
        // No second thread to be had: this one does all the work.
      }
    }
    sorter.Work(progress, ctx);
    if (helper.joinable()) helper.join();
    ranks.Restore(A, LO, HI);
  }
  if (progress != nullptr) progress(ctx, 100);
}

}  // namespace kelimora
