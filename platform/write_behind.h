// A thread that writes the output files' full buffers while the writers
// go on filling the next ones, and another for the slow calls on files
// that no writer need wait for.
//
// Handing a buffer to the system costs about as much as making it: the
// bytes are copied into the page cache, whose pages the system must first
// find and clear, and every few megabytes the disk is asked to start on
// them (index/output_file.h). Done on a thread of its own, that work
// runs beside the writing pass on a second processor instead of after
// each buffer; on the 5,000,000 records of 120 bytes, whose outputs are
// 1.2 GB, it is a second of the writing stage.
//
// Work for a file is done in the order it was handed over, since each
// file has at most one buffer on its way at a time. Where no thread can
// be started, the work is done at once by the thread that hands it over.
#pragma once

namespace kelimora {

class WriteBehindJob {
 public:
  virtual void Run() = 0;

 protected:
  ~WriteBehindJob() = default;
};

// Runs job->Run() on the writing thread, after the work handed over
// before it.
void WriteBehind(WriteBehindJob* job);

// Puts on disk what was written to the file of fd so far, on the thread
// of CloseBehind, and closes fd then. A file synced as it grows leaves
// little for the sync before its rename, and the disk's work on it runs
// beside the writing instead of after it. Only a head start: its result
// is not looked at, so fd must be a descriptor of the file's own (opened
// afresh, not a duplicate), whose sync cannot take an error's report away
// from the writer's.
void SyncBehind(int fd);

// Closes fd on a thread of its own (no buffer waits for it). For a file
// that was replaced and is held open by fd alone: the system frees it
// then.
void CloseBehind(int fd);

}  // namespace kelimora
