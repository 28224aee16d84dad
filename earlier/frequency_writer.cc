#include "earlier/frequency_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "earlier/codec_table.h"
#include "base/codec.h"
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
  // arena) and written once all are counted; a stable sort keeps the
  // alphabet's order among equal counts.
  struct Counted {
    size_t at;
    uint32_t len;
    long long count;
  };
  const bool by_count = run.conventions.by_count;
  std::string words;
  std::vector<Counted> counted;
  auto entry = [&] {
    ++IST;
    if (by_count) {
      counted.push_back({words.size(), uint32_t(ESKIMADDE.len), SAYI});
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
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Counted& a, const Counted& b) { return a.count > b.count; });
    for (const Counted& c : counted) {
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
  DOSYA.Put(texts::kHeadLabel);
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
