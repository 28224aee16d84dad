// A file replaced whole: its bytes go to a temporary file in the same
// folder, which takes the file's name only once it is complete, on disk
// (fsync) and closed; the folder is synced after the rename, so a crash or
// a power loss leaves the earlier file or the new one, never an empty one.
// A file that cannot be created or written leaves an earlier file of that
// name as it was.
//
// Temporary files in the making are registered, so that every way out of
// the process (platform/way_out.h) can remove them: RemoveTemporaryFiles.
#pragma once

#include <cstdint>
#include <string>

namespace kelimora {

class AtomicFile {
 public:
  // What came of the file.
  enum class State {
    kWriting,   // the temporary file is open (or nothing has begun)
    kFailed,    // not written: an earlier file of the name is kept
    kDone,      // written, complete, on disk, under its name (or, after
                // Erase, gone)
    kUnsynced,  // as kDone, but the folder could not be synced: a crash
                // may still bring the earlier state back
  };

  AtomicFile() = default;
  ~AtomicFile() { Abandon(); }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Begins the file at `path` (on disk). `durable`: put on disk before it
  // takes the name (the benchmark turns it off to measure what that
  // costs). False when no temporary file could be made; error() says why.
  bool Create(const std::string& path, bool durable);
  // Appends all of p, n bytes; false once anything has failed.
  bool Write(const char* p, size_t n);
  // Completes the file and moves it into place; the state it ends in.
  State Commit();
  // Drops the temporary file, if there is one; an earlier file stays.
  void Abandon();
  // Drops the temporary file and erases the file of the name as well
  // (kFailed when a file of that name stays).
  State Erase();

  // Erases the file at `path`, if there is one, and syncs its folder;
  // the error number of a failure, 0 when no such file stays.
  static int Remove(const std::string& path);

  State state() const { return state_; }
  // The system's error number of the first failure, 0 when none.
  int error() const { return error_; }

 private:
  void Fail(int error);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;  // in the registry of temporary files
  bool durable_ = true;
  State state_ = State::kWriting;
  int error_ = 0;
  // Bytes written so far, the disk was asked to start on, and a sync was
  // asked for.
  uint64_t written_ = 0, started_ = 0, synced_ = 0;
};

// The error numbers AtomicFile gives beside the system's own: no room is
// left to register a temporary file, the process is ending (after a
// signal) so no file may be begun, and (on Windows) the file is open in
// another program that does not let it be replaced.
constexpr int kNoTemporarySlot = -1000;
constexpr int kProcessEnding = -1001;
constexpr int kFileInUse = -1002;
// What went wrong, for an error number of the system's or one above.
std::string FailureReason(int error);

// Erases every temporary file still in the making, and lets no other be
// made afterwards. Safe to call from a signal handler; helper threads in
// the middle of making one are waited for (briefly), so none is left.
void RemoveTemporaryFiles();

}  // namespace kelimora
