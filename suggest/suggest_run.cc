#include "suggest/suggest_run.h"

#include <thread>

#include "output/output_file.h"
#include "platform/way_out.h"
#include "suggest/marked_copy.h"
#include "suggest/marking_census.h"
#include "suggest/suggestion_report.h"
#include "suggest/word_scan.h"

namespace kelimora {
namespace {

struct Tally {
  MarkingCensus& census;
  void Text(const unsigned char*, size_t) {}
  void Word(const RawWord& w) { census.Count(w.token); }
};

std::string Counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string SuggestMarks(RunState& run, const InputFile& text) {
  const bool utf8 = run.encoding == Encoding::kUtf8;
  const OutputFile::Form as_is{false, run.durable_outputs, run.conventions.lf_newlines};
  MarkingCensus census(text.PlainSize());
  int error = 0;
  {
    Tally tally{census};
    WordScan scan(text, utf8);
    error = scan.Run(tally);
  }
  census.Settle();

  Str copy_name = run.DOSAD;
  copy_name.append("Isaretli.txt");
  Str report_name = run.DOSAD;
  report_name.append("Oneri.txt");
  OutputFile copy;
  copy.Open(copy_name.view(), as_is);
  MarkedCopy marked(census, copy, utf8);
  {
    std::thread guessing = way_out::HelperThread([&] { census.FindGuesses(); });
    if (error == 0) {
      WordScan scan(text, utf8);
      error = scan.Run(marked);
    }
    guessing.join();
  }
  if (error != 0) {
    // A text that cannot be read again gives no copy of it: the copy
    // begun is dropped, an earlier one kept.
    run.failed.Add(std::string(copy_name.view()), error);
    run.failed.Add(std::string(report_name.view()), error);
    return "";
  }
  copy.Commit();
  run.failed.Note(copy);

  OutputFile report;
  report.Open(report_name.view(), as_is);
  WriteSuggestionReport(report, census, marked, utf8);
  report.Commit();
  run.failed.Note(report);
  return Counted(long(census.inconsistent().size()), "inconsistent form", "inconsistent forms") + ", " +
         Counted(marked.suggestions(), "suggested mark", "suggested marks") + ", " +
         Counted(census.guessed_forms(), "guess", "guesses");
}

}  // namespace kelimora
