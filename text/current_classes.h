// What each input byte becomes in the current edition: TAB and blank
// separate tokens; â î û become a i u; AYAR4 folds; bytes outside the
// allowed set D are dropped. The reading stage and the HTML text view
// read the text by it.
#pragma once

#include "text/scan.h"

namespace kelimora {

const ByteClasses& CurrentByteClasses();

// The byte classes of a text read with its letters kept (UTF-8 bytes
// from a LetterKeeper, capitals already made small): the ASCII the current
// edition keeps (small letters, digits, . - + ( ) /) and every byte above
// 127, which the keeper lets through only for a letter or mark. Keys are
// built by LetterOrder, so no byte grows.
const ByteClasses& KeptByteClasses();

}  // namespace kelimora
