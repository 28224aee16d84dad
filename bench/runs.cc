#include "bench/runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/process.h"
#include "console/scripted_console.h"
#include "apps/earlier_edition.h"
#include "entries/batch_sort.h"
#include "base/codec.h"
#include "apps/current_edition.h"
#include "entries/entry_list.h"
#include "stages/pipeline.h"
#include "stages/run_state.h"
#include "stages/sorter.h"
#include "tests/testing/record_less.h"
#include "text/text_reader.h"

namespace kelimora::bench {
namespace {

// Anonymous memory of this process held in transparent huge pages, bytes.
long long HugePageBytes() {
  std::ifstream f("/proc/self/smaps_rollup");
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("AnonHugePages:", 0) == 0) return std::atoll(line.c_str() + 14) * 1024;
  }
  return -1;
}

void Prepare(RunState& run, const std::string& name) {
  run.DOSAD.assign(name);
  run.bar.SAHA.clear();
  for (int i = 0; i < 49; ++i) run.bar.SAHA.push_back(char(223));
  run.SAYIM = 1;
}

struct ReadTime {
  double seconds;
  double cpu;
  long long consumed;  // input bytes the reading took in
};

ReadTime TimeRead(Console& con, RunState& run, const Edition& edition, const std::string& path,
                  long long size) {
  const InputFile text(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!text.is_open()) throw std::runtime_error("cannot open " + path);
  auto reader = std::make_unique<TextReader>(text);
  double c0 = CpuNow();
  auto t0 = Clock::now();
  edition.read(con, run, *reader, size);
  double t = Since(t0);
  double cpu = CpuNow() - c0;
  return {t, cpu, reader->FilePosition(reader->cur)};
}

void DumpRecords(const RunState& run, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot create " + path);
  std::vector<char> buf(1 << 20);
  std::setvbuf(f, buf.data(), _IOFBF, buf.size());
  for (int32_t i = 1; i <= run.N; ++i) {
    RecordView r = run.B[i];
    std::fwrite(r.head().data(), 1, r.head().size(), f);
    std::fwrite(r.tail().data(), 1, r.tail().size(), f);
    std::fputc('\n', f);
  }
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

const Edition& EditionOf(bool current) { return current ? kCurrentEdition : kEarlierEdition; }

// A fingerprint of the list's records in slots 1..n, to tell two sorts'
// lists apart without keeping one.
uint64_t Fingerprint(const EntryList& list, int32_t n) {
  uint64_t h = 0x84222325CBF29CE4ull;
  auto mix = [&h](std::string_view bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
    h = (h ^ 0xFF) * 0x100000001B3ull;  // the record's end
  };
  for (int32_t i = 1; i <= n; ++i) {
    RecordView r = list[i];
    mix(r.head());
    mix(r.tail());
  }
  return h;
}

}  // namespace

// Read (list fresh), read again (list paged in) and sort as a batch run
// does, read again and sort as the interactive run does, write.
std::vector<double> StageWork(const Corpus& c, bool current, bool dump) {
  const Edition& edition = EditionOf(current);
  EntryList list;
  ScriptedConsole con;
  RunState run(list);
  Prepare(run, c.name);
  ReadTime cold = TimeRead(con, run, edition, c.path(), c.stats.bytes);
  long long huge = HugePageBytes();
  if (dump) DumpRecords(run, c.records_path());

  RunState batch(list);
  Prepare(batch, c.name);
  ReadTime warm = TimeRead(con, batch, edition, c.path(), c.stats.bytes);
  if (batch.N != run.N) throw std::runtime_error("two readings disagree");
  double c0 = CpuNow();
  auto t0 = Clock::now();
  SortRecords(list, 1, batch.N);
  double batch_sort = Since(t0);
  double batch_cpu = CpuNow() - c0;
  const uint64_t batch_list = Fingerprint(list, batch.N);

  RunState again(list);
  Prepare(again, c.name);
  TimeRead(con, again, edition, c.path(), c.stats.bytes);
  c0 = CpuNow();
  t0 = Clock::now();
  SIRALAMA(con, again, again.B, 1, again.N);
  double sort = Since(t0);
  double sort_cpu = CpuNow() - c0;
  for (int32_t i = 1; i < again.N; ++i)
    if (RecordLess(again.B[i + 1], again.B[i])) throw std::runtime_error("the sort stage left records out of order");
  if (Fingerprint(list, again.N) != batch_list) throw std::runtime_error("the batch sort gave another list");

  c0 = CpuNow();
  t0 = Clock::now();
  edition.write(con, again);
  double write = Since(t0);
  double write_cpu = CpuNow() - c0;
  if (!again.failed.empty()) throw std::runtime_error("an output file was not written");
  std::vector<double> v(kStageValues);
  v[kRecords] = double(again.N);
  v[kRead] = cold.seconds;
  v[kWarm] = warm.seconds;
  v[kSort] = sort;
  v[kWrite] = write;
  v[kConsumed] = double(cold.consumed);
  v[kReadCpu] = cold.cpu;
  v[kSortCpu] = sort_cpu;
  v[kWriteCpu] = write_cpu;
  v[kHuge] = double(huge);
  v[kBatch] = batch_sort;
  v[kBatchCpu] = batch_cpu;
  return v;
}

// One whole run through the scripted console: no banner pause.
std::vector<double> WholeWork(const Corpus& c, bool current) {
  ScriptedConsole con;
  con.Type(c.name + "\r");
  if (current) con.Type("e");
  con.Type("x");
  EntryList list;
  RunState run(list);
  auto t0 = Clock::now();
  int status = RunProgram(con, run, EditionOf(current));
  double t = Since(t0);
  if (status != 0 || run.N == 0) throw std::runtime_error("the whole run failed");
  return {double(run.N), t};
}

namespace {

// The left chain of middle-pivot partitions on slots 1..n of an ordered
// list: the left part of [1, r] is [1, (1 + r) / 2 - 1], and nothing moves.
long long LeftChainBlock(long long n, long long limit, int& levels) {
  levels = 0;
  while (n > limit) {
    n = (1 + n) / 2 - 1;
    ++levels;
  }
  return n;
}

// An order of the ranks 1..m on which every partition of [1, r] finds the
// largest rank r in its middle slot: the pivot goes to slot r and the left
// part is [1, r - 1], so the left chain is m - 1 calls deep.
std::vector<uint32_t> MiddlePivotKiller(uint32_t m) {
  std::vector<uint32_t> label(m + 1), rank(m + 1);
  std::iota(label.begin(), label.end(), 0u);
  for (uint32_t r = m; r >= 2; --r) {
    uint32_t mid = (1 + r) / 2;
    rank[label[mid]] = r;
    std::swap(label[mid], label[r]);
  }
  if (m >= 1) rank[label[1]] = 1;
  return rank;  // rank[p]: the rank that starts in slot p
}

}  // namespace

// n distinct records in an adversarial order: slots 1..m (the block the
// left chain reaches) hold the m smallest records in the order above, the
// rest hold the others ascending. Sorts it `reps` times and checks each
// result record by record.
std::vector<double> AdversarialWork(long long n, long long limit, uint64_t seed, int reps) {
  TurkishText text(seed ^ 0xAD7E25A1ull);
  std::string buf;
  buf.reserve(size_t(n) * 24);
  std::vector<uint32_t> off(size_t(n) + 1);
  for (long long i = 0; i < n; ++i) {
    off[size_t(i)] = uint32_t(buf.size());
    for (;;) {
      Str key;
      key.assign(text.Word());
      AYAR1(key);
      if (key.len + 8 > kRecordCapacity) continue;
      buf.append(key.view());
      break;
    }
    char ref[24];
    int len = std::snprintf(ref, sizeof ref, " %07lld", i + 1);
    buf.append(ref, size_t(len));
  }
  off[size_t(n)] = uint32_t(buf.size());
  auto record = [&](uint32_t i) {
    return std::string_view(buf.data() + off[i], off[i + 1] - off[i]);
  };
  std::vector<uint32_t> by_rank(static_cast<size_t>(n));
  std::iota(by_rank.begin(), by_rank.end(), 0u);
  std::sort(by_rank.begin(), by_rank.end(),
            [&](uint32_t a, uint32_t b) { return record(a) < record(b); });

  int levels = 0;
  long long m = LeftChainBlock(n, limit, levels);
  std::vector<uint32_t> killer = MiddlePivotKiller(uint32_t(m));

  EntryList list;
  ScriptedConsole con;
  std::vector<double> times;
  for (int rep = 0; rep < reps; ++rep) {
    RunState run(list);
    Prepare(run, "adv");
    for (long long p = 1; p <= n; ++p) {
      uint32_t rank = p <= m ? killer[size_t(p)] : uint32_t(p);
      list.Store(int32_t(p), record(by_rank[rank - 1]));
    }
    run.N = int32_t(n);
    auto t0 = Clock::now();
    SIRALAMA(con, run, run.B, 1, run.N);
    times.push_back(Since(t0));
    for (long long p = 1; p <= n; ++p)
      if (!(list[int32_t(p)] == record(by_rank[size_t(p - 1)])))
        throw std::runtime_error("the adversarial order did not come out sorted");
  }
  return {double(n), double(m), double(levels + m - 1), Median(times)};
}

}  // namespace kelimora::bench
