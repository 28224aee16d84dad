// The earlier edition, kelimora 2.1a: the frequency list.
#pragma once

#include "stages/pipeline.h"

namespace kelimora {

extern const Edition kEarlierEdition;

}  // namespace kelimora
