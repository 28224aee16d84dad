/*
 * Runs the marking assistant: a helper thread, or Finish itself when no thread could start, counts
 * every word of the text into a census and settles it. It then reads the text a second time to
 * write the marked copy, while a second helper finds the guesses, and last writes the report and
 * the counts line. An exception from the work is kept and rethrown by Finish, and a failed read is
 * kept as a number. The destructor sets the abandoned flag, which the work checks only between its
 * steps, and then joins.
 */
#include "suggest/suggest_run.h"

#include <system_error>

#include "platform/way_out.h"
#include "suggest/marked_copy.h"
#include "suggest/marking_census.h"
#include "suggest/suggestion_report.h"
#include "suggest/word_scan.h"

namespace kelimora {
namespace {

// The first reading tallies each word in text order, the same order the second reading's
// MarkedCopy numbers words by.
struct Tally {
  MarkingCensus& census;
  void Text(const unsigned char*, size_t) {}
  void Word(const RawWord& w) { census.Count(w.token); }
  void Moving() {}
};

// For example, Counted(1, "guess", "guesses") gives "1 guess", and Counted(3, ...) gives "3
// guesses".
std::string Counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Named(const Str& base, const char* ending) {
  Str name = base;
  name.append(ending);
  return std::string(name.view());
}

}  // namespace

MarkingAssistant::MarkingAssistant(const RunState& run, const InputFile& text)
    : text_(text),
      utf8_(run.encoding == Encoding::kUtf8),
      form_{false, run.durable_outputs, run.conventions.lf_newlines},
      copy_name_(Named(run.DOSAD, "Isaretli.txt")),
      report_name_(Named(run.DOSAD, "Oneri.txt")) {
  try {
    thread_ = way_out::HelperThread([this] { Work(); });
  } catch (const std::system_error&) {
    // No second thread: the work is done when its files are asked for.
  }
}

MarkingAssistant::~MarkingAssistant() {
  abandoned_.store(true);
  if (thread_.joinable()) thread_.join();
}

void MarkingAssistant::Work() {
  try {
    MarkingCensus census(text_.PlainSize());
    {
      Tally tally{census};
      WordScan scan(text_, utf8_);
      error_ = scan.Run(tally);
    }
    if (error_ != 0 || abandoned_.load()) return;
    census.Settle();
    copy_.Open(copy_name_, form_);
    MarkedCopy marked(census, copy_, utf8_);
    {
      // The guesses need only the census: found beside the second reading.
      std::exception_ptr guess_failure;
      auto guess = [&] {
        try {
          census.FindGuesses();
        } catch (...) {
          guess_failure = std::current_exception();
        }
      };
      std::thread guessing;
      try {
        guessing = way_out::HelperThread(guess);
      } catch (const std::system_error&) {
        guess();
      }
      WordScan scan(text_, utf8_);
      error_ = scan.Run(marked);
      marked.Finish();
      // The join comes before guess_failure is read, because the helper writes it, and before the
      // census it uses goes out of scope.
      if (guessing.joinable()) guessing.join();
      if (guess_failure) std::rethrow_exception(guess_failure);
    }
    if (error_ != 0 || abandoned_.load()) return;
    report_.Open(report_name_, form_);
    WriteSuggestionReport(report_, census, marked, utf8_);
    counts_ = Counted(long(census.inconsistent().size()), "inconsistent form", "inconsistent forms") + ", " +
              Counted(marked.suggestions(), "suggested mark", "suggested marks") + ", " +
              Counted(census.guessed_forms(), "guess", "guesses");
  } catch (...) {
    failure_ = std::current_exception();
  }
}

std::string MarkingAssistant::Finish(RunState& run) {
  // A second call returns an empty string and does not wait or commit again.
  if (done_) return "";
  done_ = true;
  if (thread_.joinable()) {
    thread_.join();
  } else {
    Work();
  }
  if (failure_) std::rethrow_exception(failure_);
  if (error_ != 0) {
    // A text that cannot be read again gives no copy of it: the copy
    // begun is dropped, an earlier one kept.
    run.failed.Add(copy_name_, error_);
    run.failed.Add(report_name_, error_);
    return "";
  }
  copy_.Commit();
  run.failed.Note(copy_);
  report_.Commit();
  run.failed.Note(report_);
  return counts_;
}

}  // namespace kelimora
