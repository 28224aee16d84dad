// What each input byte becomes in the current edition: TAB and blank
// separate tokens; â î û become a i u; AYAR4 folds; bytes outside the
// allowed set D are dropped. The reading stage and the HTML text view
// read the text by it.
#pragma once

#include "text/scan.h"

namespace kelimora {

const ByteClasses& CurrentByteClasses();

}  // namespace kelimora
