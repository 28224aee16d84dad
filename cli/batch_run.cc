#include "cli/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <string>
#include <thread>

#include "base/cp1254.h"
#include "base/texts.h"
#include "console/headless_console.h"
#include "console/progress_line.h"
#include "platform/way_out.h"
#include "stages/character_report.h"
#include "encodings/encoding.h"
#include "entries/entry_list.h"
#include "platform/files.h"
#include "html/html_index.h"
#include "stages/index_listener.h"
#include "output/output_file.h"
#include "platform/atomic_file.h"
#include "cli/run_report.h"
#include "stages/run_state.h"
#include "stages/progress.h"
#include "stages/screen_layout.h"
#include "entries/batch_sort.h"
#include "suggest/suggest_run.h"
#include "text/text_reader.h"

namespace kelimora {
namespace {

// On every way out: no half-written output stays, and no progress line is
// left standing under the shell's prompt.
void BatchWayOut() {
  RemoveTemporaryFiles();
  ProgressLine::ClearFromSignal();
}

// The base name of the outputs: NAME without its ".txt", if it has one.
// A name that is ".txt" alone, or a folder and ".txt" alone, has no base
// name before it: it is a base name itself ("alt/.txt" reads
// "alt/.txt.txt"), never a text filed under an empty one.
std::string BaseName(const std::string& name) {
  constexpr std::string_view kTxt = ".txt";
  if (name.size() > kTxt.size() && name[name.size() - kTxt.size() - 1] != '/' &&
      name.compare(name.size() - kTxt.size(), kTxt.size(), kTxt) == 0)
    return name.substr(0, name.size() - kTxt.size());
  return name;
}

// The text whose output the name NAME.txt is (empty: every text's), or
// nothing when it is not one: MBS or EK, the files every run writes into
// the current folder; or a name that ends in the ending of an output
// written beside a text (Dizin, Sorun, Karakter, Oneri, Isaretli, and MBS
// and EK of --beside) after the name of a text that is there. A title may
// well end so (DILEK and KELEBEK in capitals end in EK): it is a text
// unless the text it would belong to stands beside it.
std::optional<std::string> OutputOf(const std::string& cp1254_base) {
  const size_t slash = cp1254_base.rfind('/');
  const std::string_view file = std::string_view(cp1254_base).substr(slash == std::string::npos ? 0 : slash + 1);
  if (file == "MBS" || file == "EK") return std::string();
  for (std::string_view ending : {"Dizin", "Sorun", "Karakter", "Oneri", "Isaretli", "MBS", "EK"}) {
    if (file.size() <= ending.size() || file.substr(file.size() - ending.size()) != ending) continue;
    const std::string text = cp1254_base.substr(0, cp1254_base.size() - ending.size()) + ".txt";
    InputFile opened;
    long long size = 0;
    if (OpenInput(text, opened, size) == kOpened) return text;
  }
  return std::nullopt;
}

// The progress line: the program, the stage's line and how far its bar
// has come, as the stages tell them.
class ProgressShown final : public ProgressWatcher {
 public:
  ProgressShown(ProgressLine& line, std::string_view program) : line_(line), program_(program) {}

  void Stage(std::string_view stage_line) override {
    stage_.assign(stage_line);
    while (!stage_.empty() && stage_.back() == ' ') stage_.pop_back();
    shown_ = -1;
    Cell(0);
  }
  void Cell(uint8_t M) override {
    if (M == shown_) return;  // a cell per line of the text: most repeat
    shown_ = M;
    line_.Show(program_ + ": " + stage_ + " " + std::to_string(M * 100 / kLastCell) + "%");
  }

 private:
  ProgressLine& line_;
  std::string program_;
  std::string stage_;
  int shown_ = -1;
};

// Why the input cannot be read, in the system's words where it has them.
std::string OpenFailure(int result, int error) {
  if (error != 0) return std::strerror(error);
  return result == kAccessDenied ? "not a plain file" : "cannot be opened";
}

int RunBatchSteps(const Edition& edition, const Options& options) {
  const std::string program(edition.program);
  auto fail = [&](const std::string& what, const std::string& reason, int status) {
    std::fprintf(stderr, "%s\n", ErrorLine(edition, what, reason).c_str());
    return status;
  };

  // Names on disk are UTF-8, as given; the run keeps them in Windows-1254
  // as typed ones, so a name the code page cannot hold cannot be used.
  const std::string base = BaseName(options.name);
  const std::string cp1254_base = cp1254::FromUtf8(base);
  if (cp1254::ToUtf8(cp1254_base) != base)
    return fail(options.name, "the name holds characters outside Windows-1254", kExitNoInput);

  // Run over a folder twice, a loop would index the first round's outputs.
  if (std::optional<std::string> of = OutputOf(cp1254_base)) {
    std::fprintf(stderr, "%s\n",
                 ErrorLine(edition, base + ".txt",
                           "an output of " + program + (of->empty() ? "" : " for " + cp1254::ToUtf8(*of)) +
                               ", not a text: not indexed")
                     .c_str());
    return kExitUsage;
  }
  way_out::Install(BatchWayOut);
  ProgressLine progress;
  static EntryList list;
  static RunState run(list);
  run.DOSAD.assign(cp1254_base);
  run.SAYIM = options.counts ? 1 : 0;
  run.conventions = {options.natural_refs, options.line_numbers, options.plus_mark, options.apostrophe_mark,
                     options.beside,       options.lf_newlines,  options.by_count};
  for (int i = 0; i < kBarCells; ++i) run.bar.SAHA.push_back(char(kBarCell));

  Str name = run.DOSAD;
  name.append(".txt");
  const std::string shown_name = cp1254::ToUtf8(name.view());
  InputFile text;
  long long size = -1;
  int error = 0;
  const int opened = OpenInput(name.view(), text, size, &error);
  if (opened != kOpened) return fail(shown_name, OpenFailure(opened, error), kExitNoInput);

  // The stages draw on a screen nobody sees; the progress line shows what
  // they tell their watcher.
  HeadlessConsole con;
  ProgressShown shown(progress, program);
  run.bar.watcher = &shown;
  BeginStage(con, run, "1/3: Okunuyor...");
  Encoding encoding = Encoding::kCp1254;
  switch (options.encoding) {
    case EncodingChoice::kAuto: encoding = DetectEncoding(text); break;
    case EncodingChoice::kCp1254: encoding = Encoding::kCp1254; break;
    case EncodingChoice::kUtf8: encoding = Encoding::kUtf8; break;
  }
  bool keep = false;
  switch (options.letters) {
    case LettersChoice::kAuto: keep = encoding == Encoding::kUtf8; break;  // as the interactive run
    case LettersChoice::kFold: keep = false; break;
    case LettersChoice::kKeep: keep = true; break;
  }
  run.TakeEncoding(encoding, keep);
  // The marking assistant reads the text on a thread of its own while the
  // index is made; its files are put in place after the index's.
  std::optional<MarkingAssistant> assistant;
  if (options.suggest) assistant.emplace(run, text);
  {
    auto reader = std::make_unique<TextReader>(text, run.decoder.get());
    edition.read(con, run, *reader, size);
    // A text that could not be read to its end would give an index of
    // part of it: nothing is written.
    if (reader->error() != 0) {
      progress.Clear();
      return fail(shown_name, std::string("cannot be read: ") + std::strerror(reader->error()) + "; nothing written",
                  kExitNoInput);
    }
  }
  if (run.N == 0) {
    progress.Clear();
    return fail(shown_name, "no word to file; nothing written", kExitNoWord);
  }
  // No progress cell to draw: the sort of a batch run may take both
  // processors, and gives the same list.
  struct SortShown {
    ProgressLine& line;
    std::string prefix;
  } sort_shown{progress, program + ": 2/3: Siralaniyor... "};
  // The HTML pages read the text again (the same file: it stays open) for
  // their view of it, while the list is sorted: neither touches what the
  // other uses. Then they look on while the writing stage files the index.
  // Where no thread can be started, the view is made first, on this one. A
  // failure on the thread (memory) comes back here once it is joined.
  std::unique_ptr<IndexListener> html;
  std::exception_ptr view_failure;
  auto make_view = [&] {
    try {
      html = edition.html(run, HtmlSource{&text, run.encoding == Encoding::kUtf8, run.keep_letters});
    } catch (...) {
      view_failure = std::current_exception();
    }
  };
  std::thread text_view;
  if (options.html) {
    try {
      text_view = way_out::HelperThread(make_view);
    } catch (const std::system_error&) {
      make_view();
    }
  }
  SortRecords(
      run.B, 1, run.N,
      [](void* ctx, int percent) {
        auto* shown = static_cast<SortShown*>(ctx);
        shown->line.Show(shown->prefix + std::to_string(percent) + "%");
      },
      &sort_shown);
  if (text_view.joinable()) text_view.join();
  if (view_failure) std::rethrow_exception(view_failure);
  run.listener = html.get();
  edition.write(con, run);
  AfterWriting(run);
  const std::string marking = assistant ? assistant->Finish(run) : "";
  text.Close();
  progress.Clear();

  bool reported = true;
  if (!options.quiet) {
    for (const std::string& line : StatisticsLines(edition, run)) std::printf("%s\n", line.c_str());
    reported = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!reported) fail("standard output", std::strerror(errno), kExitNotWritten);
  }
  // -q prints no statistics; a run that set words aside still says so,
  // in one line, so that a script's log shows it.
  if (options.quiet && edition.asks_count && run.stats.invalid > 0) {
    const std::string problems = base + cp1254::ToUtf8(texts::kProblemEnding);
    std::fprintf(stderr, "%s\n",
                 ErrorLine(edition, shown_name,
                           std::to_string(run.stats.invalid) + (run.stats.invalid == 1 ? " invalid word" : " invalid words") +
                               ", listed in " + problems)
                     .c_str());
  }
  if (run.cut) {
    std::fprintf(stderr, "%s\n",
                 ErrorLine(edition, shown_name,
                           "cut at " + std::to_string(run.N) + " words; the text after line " +
                               std::to_string(run.cut_line) + " was not read")
                     .c_str());
  }
  if (std::string characters = CharacterSummary(run); !characters.empty())
    std::fprintf(stderr, "%s\n", ErrorLine(edition, shown_name, characters).c_str());
  if (!marking.empty()) std::fprintf(stderr, "%s\n", ErrorLine(edition, shown_name, marking).c_str());
  for (const std::string& line : FailureLines(edition, run)) std::fprintf(stderr, "%s\n", line.c_str());
  if (!run.failed.empty() || !reported) return kExitNotWritten;
  if (run.cut) return kExitCut;
  return kExitComplete;
}

}  // namespace

// A run that cannot go on (memory runs out) ends as a failure to write:
// what was not complete keeps its earlier version, and no temporary file
// stays.
int RunBatch(const Edition& edition, const Options& options) {
  std::string reason;
  try {
    return RunBatchSteps(edition, options);
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& e) {
    reason = e.what();
  }
  RemoveTemporaryFiles();
  ProgressLine::ClearFromSignal();
  std::fprintf(stderr, "%s\n",
               ErrorLine(edition, options.name, "stopped: " + reason + "; files not completed keep their earlier versions")
                   .c_str());
  return kExitNotWritten;
}

}  // namespace kelimora
