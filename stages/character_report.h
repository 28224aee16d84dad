// What a run says of the characters of a UTF-8 text that the code page
// lacks: each was folded to its base letter or dropped, and the run names
// them, so that nothing is lost in silence.
//
// <name>Karakter.txt, beside the index, in UTF-8 with CR LF line ends,
// one line per character (in code point order) and then one per stray
// byte (a byte of no well-formed UTF-8 sequence):
//
//   ā<TAB>U+0101<TAB>a<TAB>12          folded to a, 12 times
//   😀<TAB>U+1F600<TAB>atildi<TAB>1    dropped
//   �<TAB>0xFF<TAB>atildi<TAB>3        a stray byte FF, dropped
//
// A text read with its letters kept gives its inventory instead: every
// letter it keeps that is not of the index alphabet, as written, and every
// character dropped:
//
//   ḥ<TAB>U+1E25<TAB>korundu<TAB>40    kept as written, 40 times
//
// A run that folded and dropped nothing (every Windows-1254 text among
// them) removes an earlier <name>Karakter.txt, which would describe
// another text.
#pragma once

#include <string>

#include "stages/run_state.h"

namespace kelimora {

// Writes or removes <name>Karakter.txt; a failure joins run.failed_files.
void WriteCharacterReport(RunState& run);

// The final screen's line: "Karakter: 12 donusturuldu, 3 atildi" ("12
// korundu" with the letters kept); empty when nothing was folded, kept or
// dropped.
std::string CharacterNotice(const RunState& run);

// The same for standard error, in English.
std::string CharacterSummary(const RunState& run);

}  // namespace kelimora
