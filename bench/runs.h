// The measured work, run inside a child process of its own (RunChild):
// the stages of a run one by one, a whole run, and the sort on an order
// made to defeat its pivot. Each returns its figures.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/texts.h"

namespace kelimora::bench {

// The figures of StageWork, by place.
enum StageValue {
  kRecords,   // N
  kRead,      // reading into a fresh list, s
  kWarm,      // reading again into the list already paged in, s
  kSort,      // SIRALAMA, s
  kWrite,     // the writer, s
  kConsumed,  // input bytes the reading took in
  kReadCpu,   // processor time of the reading, the sort, the writer, s
  kSortCpu,
  kWriteCpu,
  kHuge,      // bytes in transparent huge pages after the first reading
  kBatch,     // SortRecords on the same records, s
  kBatchCpu,  // its processor time (both threads), s
  kStageValues
};

// The stages of one edition on the corpus through the scripted console:
// read into a fresh list (and write the records to c.records_path() when
// `dump`), read again and sort as a batch run does, read again and sort
// as the interactive run does (checking that both lists agree), write.
std::vector<double> StageWork(const Corpus& c, bool current, bool dump);

// One whole run through the scripted console, no banner pause:
// {N, wall time}.
std::vector<double> WholeWork(const Corpus& c, bool current);

// n distinct records in an order that makes the left chain of the
// middle-pivot partitions about `limit` calls deep; sorted `reps` times,
// each result checked: {n, block, depth, median seconds}.
std::vector<double> AdversarialWork(long long n, long long limit, uint64_t seed, int reps);

}  // namespace kelimora::bench
