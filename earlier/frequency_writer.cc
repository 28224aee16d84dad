#include "earlier/frequency_writer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "earlier/codec_table.h"
#include "base/codec.h"
#include "base/cp1254.h"
#include "base/texts.h"
#include "stages/index_listener.h"
#include "output/output_file.h"
#include "platform/large_memory.h"
#include "stages/writing_pass.h"

namespace kelimora {
namespace {

void EntryLine(OutputFile& f, std::string_view word, long long count) {
  f.Put(word);
  f.Put('\t');
  f.Number(count);
  f.EndLine();
}

}  // namespace

void earlier::DUZENLEME(Console& con, RunState& run) {
  OutputFile DOSYA;
  Str name = run.DOSAD;
  name.append(texts::kIndexEnding);
  DOSYA.Open(name.view(), run.TextForm());

  Str ESKIMADDE;  // the word being counted
  long long IST = 0, SAYI = 0;
  IndexListener* listener = run.listener;
  // By falling count, the entries are gathered first, in the alphabet's
  // order, each as its word's first record and its count, and written once
  // all are counted, a list per count: by falling count, and among equal
  // counts as gathered. Their memory is a region of the run's kind (a
  // fault per 4 KiB page would cost more than the gathering).
  constexpr uint32_t kEnd = UINT32_MAX;
  struct Gathered {
    uint32_t record;  // the first of the word's records
    uint32_t count;   // at most 5,000,000
    uint32_t next;    // the entry after it in the list of its count
  };
  const bool by_count = run.conventions.by_count;
  std::unique_ptr<LargeRegion> memory;
  Gathered* gathered = nullptr;
  uint32_t entries = 0;
  if (by_count) {
    memory = std::make_unique<LargeRegion>((size_t(run.N) + 1) * sizeof(Gathered));
    gathered = reinterpret_cast<Gathered*>(memory->data());
  }
  int32_t first_record = 0;
  auto entry = [&] {
    ++IST;
    if (by_count) {
      memory->FillingTo(reinterpret_cast<const char*>(gathered + entries + 1));
      gathered[entries++] = {uint32_t(first_record), uint32_t(SAYI), kEnd};
      return;
    }
    EntryLine(DOSYA, ESKIMADDE.view(), SAYI);
    if (listener) listener->Entry(ESKIMADDE.view(), SAYI);
  };
  DecodedPass(con, run, kEarlierTable, [&](std::string_view word, int32_t I) {
    if (word == ESKIMADDE.view()) {
      ++SAYI;
      return;
    }
    if (SAYI > 0) entry();
    SAYI = 1;
    first_record = I;
    ESKIMADDE.assign(word);
  });
  entry();
  if (by_count) {
    uint32_t highest = 0;
    for (uint32_t i = 0; i < entries; ++i) highest = std::max(highest, gathered[i].count);
    // first[n], last[n]: the list of the entries counted n times.
    std::vector<uint32_t> first(size_t(highest) + 1, kEnd), last(size_t(highest) + 1, kEnd);
    for (uint32_t i = 0; i < entries; ++i) {
      const uint32_t n = gathered[i].count;
      (last[n] == kEnd ? first[n] : gathered[last[n]].next) = i;
      last[n] = i;
    }
    RecordText text(run, kEarlierTable);
    for (size_t n = highest + 1; n-- > 1;) {
      for (uint32_t i = first[n]; i != kEnd; i = gathered[i].next) {
        const std::string_view word = text(int32_t(gathered[i].record));
        EntryLine(DOSYA, word, n);
        if (listener) listener->Entry(word, n);
      }
    }
  }
  DOSYA.EndLine();
  DOSYA.Put(texts::kTotalLabel);
  DOSYA.Put('\t');
  DOSYA.Number(run.N);
  DOSYA.EndLine();
  DOSYA.Put(run.keep_letters ? cp1254::ToUtf8(texts::kHeadLabel) : std::string(texts::kHeadLabel));
  DOSYA.Put('\t');
  DOSYA.Number(IST);
  DOSYA.EndLine();
  DOSYA.Commit();
  run.failed.Note(DOSYA);
  run.stats = {run.N, 0, 0, IST};
  if (listener) listener->End(run);

  ShowDone(con);
}

}  // namespace kelimora
