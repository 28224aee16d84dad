// What the command line asks of a run, and the exit statuses it answers
// with.
#pragma once

#include <string>

namespace kelimora {

// Exit statuses of a batch run, the same for both programs. When two
// apply, the lower wins.
enum ExitStatus : int {
  kExitComplete = 0,
  kExitNotWritten = 1,   // an output file could not be written (the earlier one kept)
  kExitUsage = 2,        // unknown option, no name or two, a bad value
  kExitNoInput = 3,      // the input could not be opened or read
  kExitNoWord = 4,       // the text gave no word to file; nothing written
  kExitCut = 5,          // cut at the list's capacity; the outputs cover the words read
};

enum class EncodingChoice { kAuto, kCp1254, kUtf8 };

// --letters: every letter mapped onto the Windows-1254 alphabet (fold),
// or kept as written, in dictionary order (keep). Without the option
// (auto), a UTF-8 text keeps its letters and a Windows-1254 text folds
// them, as the run without arguments reads them.
enum class LettersChoice { kAuto, kFold, kKeep };

struct Options {
  enum class Action { kRun, kHelp, kVersion } action = Action::kRun;
  bool counts = false;  // -c: the answer "E" to the count question
  EncodingChoice encoding = EncodingChoice::kAuto;
  bool html = false;
  bool quiet = false;
  bool suggest = false;  // --suggest: the marking assistant's two files
  LettersChoice letters = LettersChoice::kAuto;
  std::string name;  // as given: the input, with or without ".txt"

  // Conventions of the text and of the outputs; each off by default, so
  // that a run without them gives the files it always gave.
  bool natural_refs = false;        // --refs=natural: references by their numbers
  bool line_numbers = false;        // --line-numbers: every token a word, its line the reference
  bool plus_mark = false;           // --suffix-marks with '+': '+' cuts a word as '.' does
  bool apostrophe_mark = false;     // --suffix-marks with an apostrophe (' or U+2019)
  bool beside = false;              // --beside: MBS and EK beside the text, under its name
  bool lf_newlines = false;         // --newline=lf: outputs with LF line ends
  bool by_count = false;            // --by-count: the frequency list by falling count
};

}  // namespace kelimora
