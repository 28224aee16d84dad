// The current edition, kelimora 2.4.1: the index builder.
#pragma once

#include "stages/pipeline.h"

namespace kelimora {

extern const Edition kCurrentEdition;

}  // namespace kelimora
