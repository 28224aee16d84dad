// The editor's report on the marks (NAMEOneri.txt): three parts, each
// under a heading line with its count: the inconsistent forms, the
// suggested marks, the guesses. In the text's encoding, CR LF.
#pragma once

#include "output/output_file.h"
#include "suggest/marked_copy.h"
#include "suggest/marking_census.h"

namespace kelimora {

void WriteSuggestionReport(OutputFile& out, const MarkingCensus& census, const MarkedCopy& copy, bool utf8);

}  // namespace kelimora
