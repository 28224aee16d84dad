// The texts the output files share, in Windows-1254 as the text files
// hold them (the HTML pages and the batch run's report turn them into
// UTF-8): the alphabet, the statistics labels, and the endings that make
// the output names from the base name.
#pragma once

#include <string>
#include <string_view>

namespace kelimora::texts {

// The letters of the index, in their order (the capitals D and N are
// letters of their own).
constexpr std::string_view kLetters = "abc\xE7" "dDe\xE9" "fg\xF0h\xFDijklmn\xF1No\xF6pqrs\xFEtu\xFCvwxyz";
constexpr std::string_view kAlphabetLabel = "S\xFDra:";

// "Sıra:" and every letter after a blank: the alphabet line of the index.
inline std::string AlphabetLine() {
  std::string line(kAlphabetLabel);
  for (char letter : kLetters) {
    line += ' ';
    line += letter;
  }
  return line;
}

// The statistics block.
constexpr std::string_view kTotalLabel = "Toplam kelime:";
constexpr std::string_view kValidLabel = "Ge\xE7" "erli kelime:";
constexpr std::string_view kInvalidLabel = "Ge\xE7" "ersiz kelime:";
constexpr std::string_view kSubEntryLabel = "Alt madde:";
constexpr std::string_view kHeadLabel = "Madde ba\xFE\xFD:";

// Output names: the base name and an ending, beside the text; or a name
// of their own, in the current folder.
constexpr std::string_view kIndexTitle = "Dizin";
constexpr std::string_view kIndexEnding = "Dizin.txt";
constexpr std::string_view kProblemEnding = "Sorun.txt";
constexpr std::string_view kCharacterEnding = "Karakter.txt";
constexpr std::string_view kPagesEnding = "Dizin";  // the folder of the HTML pages
constexpr std::string_view kHtmlEnding = "Dizin.html";
constexpr std::string_view kHeadCountFile = "MBS.txt";
constexpr std::string_view kSuffixFile = "EK.txt";

}  // namespace kelimora::texts
