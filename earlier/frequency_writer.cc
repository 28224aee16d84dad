#include "earlier/frequency_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "earlier/codec_table.h"
#include "base/codec.h"
#include "base/cp1254.h"
#include "base/texts.h"
#include "stages/index_listener.h"
#include "output/output_file.h"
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
  // By falling count, the entries are gathered first (their words in one
  // arena, in the alphabet's order) and written once all are counted, in
  // the order of a counting sort: by falling count, and among equal counts
  // as gathered.
  struct Counted {
    uint32_t at;     // in the arena: at most 5,000,000 words of 255 bytes
    uint32_t count;  // at most 5,000,000
    uint8_t len;
  };
  const bool by_count = run.conventions.by_count;
  std::string words;
  std::vector<Counted> counted;
  auto entry = [&] {
    ++IST;
    if (by_count) {
      counted.push_back({uint32_t(words.size()), uint32_t(SAYI), ESKIMADDE.len});
      words.append(ESKIMADDE.view());
      return;
    }
    EntryLine(DOSYA, ESKIMADDE.view(), SAYI);
    if (listener) listener->Entry(ESKIMADDE.view(), SAYI);
  };
  DecodedPass(con, run, kEarlierTable, [&](std::string_view word, int32_t) {
    if (word == ESKIMADDE.view()) {
      ++SAYI;
      return;
    }
    if (SAYI > 0) entry();
    SAYI = 1;
    ESKIMADDE.assign(word);
  });
  entry();
  if (by_count) {
    uint32_t highest = 0;
    for (const Counted& c : counted) highest = std::max(highest, c.count);
    // place[n]: where the first entry of count n goes.
    std::vector<uint32_t> place(size_t(highest) + 2, 0);
    for (const Counted& c : counted) ++place[c.count];
    uint32_t before = 0;
    for (size_t n = place.size() - 1; n-- > 0;) {
      const uint32_t here = place[n];
      place[n] = before;
      before += here;
    }
    std::vector<Counted> sorted(counted.size());
    for (const Counted& c : counted) sorted[place[c.count]++] = c;
    for (const Counted& c : sorted) {
      const std::string_view word(words.data() + c.at, c.len);
      EntryLine(DOSYA, word, c.count);
      if (listener) listener->Entry(word, c.count);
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
