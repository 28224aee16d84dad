// What each input byte becomes in the current edition: TAB and blank
// separate tokens; â î û become a i u; AYAR4 folds; bytes outside the
// allowed set D are dropped. The reading stage and the HTML text view
// read the text by it.
#pragma once

#include <string_view>

#include "text/scan.h"

namespace kelimora {

const ByteClasses& CurrentByteClasses();

// The byte classes of a text read with its letters kept (UTF-8 bytes
// from a LetterKeeper, capitals already made small): the ASCII the current
// edition keeps (small letters, digits, . - + ( ) /) and every byte above
// 127, which the keeper lets through only for a letter or mark. Keys are
// built by LetterOrder, so no byte grows.
const ByteClasses& KeptByteClasses();

// Byte classes for letters kept, with ascii_kept the ASCII bytes an
// edition keeps: TAB and blank separate, LF, CR and ^Z end lines, every
// byte above 127 is kept (the keeper has let through only letters and
// marks), the rest dropped. Every byte stands for itself.
ByteClasses KeptClasses(std::string_view ascii_kept);

}  // namespace kelimora
