#include "earlier/frequency_writer.h"

#include "earlier/codec_table.h"
#include "index/codec.h"
#include "index/output_file.h"
#include "index/writing_pass.h"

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
  name.append("Dizin.txt");
  DOSYA.Open(name.view());

  Str ESKIMADDE;  // the word being counted
  long long IST = 0, SAYI = 0;
  DecodedPass(con, run, kEarlierTable, [&](std::string_view word) {
    if (word == ESKIMADDE.view()) {
      ++SAYI;
      return;
    }
    if (SAYI > 0) {
      EntryLine(DOSYA, ESKIMADDE.view(), SAYI);
      ++IST;
    }
    SAYI = 1;
    ESKIMADDE.assign(word);
  });
  EntryLine(DOSYA, ESKIMADDE.view(), SAYI);
  ++IST;
  DOSYA.EndLine();
  DOSYA.Put("Toplam kelime:\t");
  DOSYA.Number(run.N);
  DOSYA.EndLine();
  DOSYA.Put("Madde ba\xFE\xFD:\t");
  DOSYA.Number(IST);
  DOSYA.EndLine();
  if (!DOSYA.Commit()) run.failed_files.push_back(DOSYA.name());

  ShowDone(con);
}

}  // namespace kelimora
