#include "earlier/frequency_writer.h"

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
  auto entry = [&] {
    EntryLine(DOSYA, ESKIMADDE.view(), SAYI);
    ++IST;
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
