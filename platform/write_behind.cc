#include "platform/write_behind.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/system.h"
#include "platform/way_out.h"

namespace kelimora {
namespace {

class Writer {
 public:
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    more_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void Post(WriteBehindJob* job) {
    {
      std::lock_guard lock(mutex_);
      if (!started_ && !Start()) {
        job->Run();
        return;
      }
      jobs_.push_back(job);
    }
    more_.notify_one();
  }

 private:
  // Under the lock. Once a thread could not be started, none is tried
  // again: the jobs are done at once.
  bool Start() {
    if (failed_) return false;
    try {
      thread_ = way_out::HelperThread([this] { Work(); });
      started_ = true;
    } catch (const std::system_error&) {
      failed_ = true;
    }
    return started_;
  }

  // Until stopped, with every job handed over done.
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      more_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      WriteBehindJob* job = jobs_.front();
      jobs_.pop_front();
      lock.unlock();
      job->Run();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable more_;
  std::deque<WriteBehindJob*> jobs_;
  std::thread thread_;
  bool started_ = false, failed_ = false, stop_ = false;
};

}  // namespace

void WriteBehind(WriteBehindJob* job) {
  static Writer writer;
  writer.Post(job);
}

namespace {

// Jobs that own a descriptor, done on a thread of their own, so that no
// buffer waits behind them.
class FdJob final : public WriteBehindJob {
 public:
  FdJob(int fd, bool sync) : fd_(fd), sync_(sync) {}
  void Run() override {
    if (sync_) sys::SyncData(fd_);  // a head start; the writer's own sync checks
    sys::CloseFile(fd_);
    delete this;
  }

  static void Post(int fd, bool sync) {
    FdJob* job = new (std::nothrow) FdJob(fd, sync);
    if (job == nullptr) {
      sys::CloseFile(fd);
      return;
    }
    static Writer other;
    other.Post(job);
  }

 private:
  int fd_;
  bool sync_;
};

}  // namespace

void SyncBehind(int fd) { FdJob::Post(fd, true); }
void CloseBehind(int fd) { FdJob::Post(fd, false); }

}  // namespace kelimora
