// The earlier edition's letters: ten table letters with 4-byte substitutes
// (no rows for D and N, which are plain capitals here), for the shared
// codec.
#pragma once

#include "base/codec.h"

namespace kelimora {

extern const CodecTable kEarlierTable;

}  // namespace kelimora
