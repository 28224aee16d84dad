/*
 * Turns the command line into Options, then prints help or the edition's title, or starts the
 * batch run. ParseOptions makes one pass over the arguments. A lone "-", anything after "--" and
 * anything not starting with '-' is taken as a name; the rest are long options, the conventions
 * through TakeConvention, or clustered short options. Edition::asks_count decides which options
 * exist. The current edition has counts, suggest, refs, line numbers, suffix marks and beside; the
 * other has by-count. After the pass, help and version need no name, while a run needs exactly
 * one.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <set>

#include "cli/batch_run.h"
#include "cli/run_report.h"

namespace kelimora {
namespace {

// Only these three lowercase spellings match; on false the options are left as they were.
bool TakeEncoding(const std::string& value, Options& options) {
  if (value == "auto") {
    options.encoding = EncodingChoice::kAuto;
  } else if (value == "cp1254") {
    options.encoding = EncodingChoice::kCp1254;
  } else if (value == "utf-8") {
    options.encoding = EncodingChoice::kUtf8;
  } else {
    return false;
  }
  return true;
}

// The options of the conventions a text is written in and its outputs
// are read by. Each may be given once. Returns false when `a` is not one
// of them; otherwise true, with `error` set on a usage error.
bool TakeConvention(const Edition& edition, const std::string& a, Options& options, std::set<std::string>& seen,
                    std::string& error) {
  const bool current = edition.asks_count;
  // "--refs=natural" splits into option "--refs" and value "natural". "--refs=" has a value, the
  // empty one, which then fails as not a reference order.
  const size_t eq = a.find('=');
  const std::string option = a.substr(0, eq);
  const bool has_value = eq != std::string::npos;
  const std::string value = has_value ? a.substr(eq + 1) : "";
  // An option this edition lacks returns false, so the caller goes on to its other branches and
  // ends at "unknown option".
  const bool known = (current && (option == "--refs" || option == "--line-numbers" || option == "--suffix-marks" ||
                                  option == "--beside")) ||
                     option == "--newline" || (!current && option == "--by-count");
  if (!known) return false;
  // The set is keyed on the option without its value, so "--refs=text --refs=natural" is an error.
  // It is shared with --letters.
  if (!seen.insert(option).second) {
    error = option + ": given twice";
    return true;
  }
  const bool wants_value = option == "--refs" || option == "--suffix-marks" || option == "--newline";
  // These options take their value only after '=': "--refs" alone is "a value is missing", and
  // "--beside=yes" is "takes no value".
  if (wants_value != has_value) {
    error = wants_value ? option + ": a value is missing" : option + ": takes no value";
    return true;
  }
  // "text" is the default, so it is accepted without setting anything.
  if (option == "--refs") {
    if (value == "natural") {
      options.natural_refs = true;
    } else if (value != "text") {
      error = a + ": not a reference order (natural or text)";
    }
  } else if (option == "--newline") {
    if (value == "lf") {
      options.lf_newlines = true;
    } else if (value != "crlf") {
      error = a + ": not a line end (lf or crlf)";
    }
  } else if (option == "--suffix-marks") {
    // ".", "+", the apostrophe and U+2019 (as UTF-8); "." always among them.
    bool dot = false;
    // The loop stops at the first bad character, so the error names the whole argument once.
    for (size_t k = 0; k < value.size() && error.empty(); ++k) {
      if (value[k] == '.') {
        dot = true;
      } else if (value[k] == '+') {
        options.plus_mark = true;
      } else if (value[k] == '\'') {
        options.apostrophe_mark = true;
      } else if (value.compare(k, 3, "\xE2\x80\x99") == 0) {
        options.apostrophe_mark = true;
        k += 2;
      } else {
        error = a + ": marks are \".\", \"+\" and the apostrophe (' or \xE2\x80\x99), \".\" among them";
      }
    }
    // A set without "." is refused even if each mark is valid: "--suffix-marks=+" fails here.
    if (error.empty() && !dot)
      error = a + ": marks are \".\", \"+\" and the apostrophe (' or \xE2\x80\x99), \".\" among them";
  } else if (option == "--line-numbers") {
    options.line_numbers = true;
  } else if (option == "--beside") {
    options.beside = true;
  } else if (option == "--by-count") {
    options.by_count = true;
  }
  return true;
}

bool TakeLetters(const std::string& value, Options& options) {
  if (value == "keep") {
    options.letters = LettersChoice::kKeep;
  } else if (value == "fold") {
    options.letters = LettersChoice::kFold;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Returns false with `error` set at the first usage error, possibly with some options already
// filled. Returns true with options.name set for a run, or with only the action for help or
// version.
bool ParseOptions(const Edition& edition, const std::vector<std::string>& args, Options& options,
                  std::string& error) {
  const bool counts_allowed = edition.asks_count;
  std::vector<std::string> names;
  bool options_end = false;
  std::set<std::string> conventions_seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Size under 2 lets a lone "-" through as a name.
    if (options_end || a.size() < 2 || a[0] != '-') {
      names.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
    } else if (a == "--help") {
      // Help and version do not stop the pass: later arguments are still checked, and the last of
      // the two wins.
      options.action = Options::Action::kHelp;
    } else if (a == "--version") {
      options.action = Options::Action::kVersion;
    } else if (a == "--counts" && counts_allowed) {
      options.counts = true;
    } else if (a == "--quiet") {
      options.quiet = true;
    } else if (a == "--html") {
      options.html = true;
    } else if (a == "--suggest" && edition.asks_count) {  // marks are the current edition's
      options.suggest = true;
    } else if (a == "--encoding" || a.rfind("--encoding=", 0) == 0) {
      std::string value;
      if (a == "--encoding") {
        if (i + 1 == args.size()) {
          error = "--encoding: a value is missing (auto, cp1254 or utf-8)";
          return false;
        }
        // The next argument is taken as the value even if it starts with '-'. Encoding is not kept
        // in conventions_seen, so a later --encoding replaces an earlier one.
        value = args[++i];
      } else {
        // 11 is the length of "--encoding=".
        value = a.substr(11);
      }
      if (!TakeEncoding(value, options)) {
        error = "--encoding=" + value + ": not an encoding (auto, cp1254 or utf-8)";
        return false;
      }
    } else if (TakeConvention(edition, a, options, conventions_seen, error)) {
      if (!error.empty()) return false;
    } else if (a == "--letters" || a.rfind("--letters=", 0) == 0) {
      // Once only, as the conventions options: a second choice would
      // silently undo the first.
      if (!conventions_seen.insert("--letters").second) {
        error = "--letters: given twice";
        return false;
      }
      std::string value;
      if (a == "--letters") {
        if (i + 1 == args.size()) {
          error = "--letters: a value is missing (keep or fold)";
          return false;
        }
        value = args[++i];
      } else {
        // 10 is the length of "--letters=".
        value = a.substr(10);
      }
      if (!TakeLetters(value, options)) {
        error = "--letters=" + value + ": not a choice (keep or fold)";
        return false;
      }
    } else if (a[1] != '-') {
      // Short options, one or several behind one dash: -c, -q, -cq.
      for (size_t k = 1; k < a.size(); ++k) {
        // Each letter of "-cq" is taken in turn. In the edition without counts, 'c' is an unknown
        // option.
        if (a[k] == 'c' && counts_allowed) {
          options.counts = true;
        } else if (a[k] == 'q') {
          options.quiet = true;
        } else {
          error = std::string("-") + a[k] + ": unknown option";
          return false;
        }
      }
    } else {
      error = a + ": unknown option";
      return false;
    }
  }
  // Help and version return before the name checks, so "--help" alone is complete.
  if (options.action != Options::Action::kRun) return true;
  // The marking assistant reads each line's first token as its reference
  // and "." and "-" as the marks.
  if (options.suggest && (options.line_numbers || options.plus_mark || options.apostrophe_mark)) {
    error = std::string("--suggest: not with ") + (options.line_numbers ? "--line-numbers" : "--suffix-marks");
    return false;
  }
  if (names.empty()) {
    error = "no NAME given";
    return false;
  }
  // With "a b" the error names "b", the first name too many.
  if (names.size() > 1) {
    error = names[1] + ": one NAME only";
    return false;
  }
  options.name = names[0];
  return true;
}

// Built for the edition: the current one (asks_count) lists counts, suggest, refs, line numbers,
// suffix marks and beside, and the other lists by-count.
std::string HelpText(const Edition& edition) {
  const std::string p(edition.program);
  const bool current = edition.asks_count;
  std::string text;
  text += "Usage: " + p + (current ? " [-c | --counts]" : "") +
          " [--encoding=auto|cp1254|utf-8] [--letters=keep|fold] [--html]" + (current ? " [--suggest]" : "") +
          " [-q | --quiet] NAME\n";
  text += "       " + p + " --help | --version\n";
  text += "       " + p + "                  (no arguments: the interactive program)\n\n";
  if (current) {
    text +=
        "Builds the word index of the text NAME.txt (NAME with or without \".txt\",\n"
        "with a folder part if need be) without banner or dialogue: NAMEDizin.txt\n"
        "beside the text, NAMESorun.txt when a word cannot be filed, and MBS.txt\n"
        "and EK.txt in the current folder.\n\n";
  } else {
    text +=
        "Builds the frequency list of the text NAME.txt (NAME with or without\n"
        "\".txt\", with a folder part if need be) without banner or dialogue:\n"
        "NAMEDizin.txt beside the text.\n\n";
  }
  text += "Options:\n";
  if (current) text += "  -c, --counts      write each head word's count ([=n]): the answer E\n";
  text +=
      "  --encoding=auto|cp1254|utf-8\n"
      "                    how the text is read; auto (the default) tells it\n"
      "                    from the text itself\n"
      "  --letters=keep|fold\n"
      "                    keep: every letter stays as written (ā ḥ ṣ ŋ ʿ ...),\n"
      "                    capitals made small by Turkish rules, head words in\n"
      "                    dictionary order, every output in UTF-8; fold:\n"
      "                    letters mapped onto the Windows-1254 alphabet; the\n"
      "                    default: keep for a UTF-8 text, fold for a\n"
      "                    Windows-1254 text\n"
      "  --html            also write NAMEDizin.html, an index to read in a browser\n"
      "  -q, --quiet       print no statistics\n";
  if (current)
    text +=
        "                    (words set aside as invalid are still told, in\n"
        "                    one line on standard error)\n";
  if (current)
    text +=
        "  --suggest         also check the morpheme marks: NAMEOneri.txt lists the\n"
        "                    forms written in more than one way, the marks the text\n"
        "                    suggests for unmarked words and guessed splits;\n"
        "                    NAMEIsaretli.txt is the text with the suggested marks\n"
        "                    inserted; the three counts go to standard error\n";
  text += "\nConventions of the text and of the outputs (each at most once):\n";
  if (current)
    text +=
        "  --refs=natural    references by their numbers: 4 before 8 before 36,\n"
        "                    12/3 before 12/10, 15 before 15a before 16\n"
        "                    (--refs=text, the default: byte by byte)\n"
        "  --line-numbers    a text without references: every token is a word,\n"
        "                    its line's number (from 1) the reference\n"
        "  --suffix-marks=CHARS\n"
        "                    the marks that cut a word as \".\" does: \".\" and any\n"
        "                    of \"+\" and the apostrophe (' and \xE2\x80\x99); the word's\n"
        "                    first mark cuts it (default \".\")\n"
        "  --beside          write NAMEMBS.txt and NAMEEK.txt beside the text\n"
        "                    instead of MBS.txt and EK.txt in the current folder\n";
  else
    text +=
        "  --by-count        the list by falling count (equal counts in the\n"
        "                    alphabet's order)\n";
  text +=
      "  --newline=lf      output files with LF line ends (--newline=crlf,\n"
      "                    the default: CR LF)\n\n";
  text +=
      "  --help            print this help\n"
      "  --version         print the program's name and edition\n"
      "  --                end of the options (for a NAME that begins with -)\n\n"
      "Exit status:\n"
      "  0  complete\n"
      "  1  an output file could not be written (its earlier version was kept)\n"
      "  2  wrong usage\n"
      "  3  the input could not be opened or read\n"
      "  4  the text gave no word to file (nothing written)\n"
      "  5  the text was cut at 5,000,000 words (every output written,\n"
      "     covering the words read)\n"
      "When two apply, the lower number wins.\n";
  return text;
}

int RunCommandLine(const Edition& edition, int argc, char** argv) {
  // argv[0], the program's own name, is not an argument.
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  // Every usage error is one line on standard error naming the program, and exits kExitUsage.
  if (!ParseOptions(edition, args, options, error)) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", std::string(edition.program).c_str(), error.c_str(),
                 std::string(edition.program).c_str());
    return kExitUsage;
  }
  switch (options.action) {
    case Options::Action::kHelp:
      std::fputs(HelpText(edition).c_str(), stdout);
      // Help that could not be flushed to standard output ends as not written rather than
      // complete.
      return std::fflush(stdout) == 0 ? kExitComplete : kExitNotWritten;
    case Options::Action::kVersion:
      std::printf("%s\n", std::string(edition.title).c_str());
      return std::fflush(stdout) == 0 ? kExitComplete : kExitNotWritten;
    case Options::Action::kRun:
      break;
  }
  // Only kRun reaches here, with options.name set by ParseOptions.
  return RunBatch(edition, options);
}

}  // namespace kelimora
