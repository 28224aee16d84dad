// The HTML rendering of the earlier edition's frequency list,
// NAMEDizin.html beside the list, in UTF-8: the title, the two totals and
// a table of word and count, in the list's order. No text view: the
// edition keeps no references. A long list goes into pages of a folder
// NAMEDizin/ (f1.html ...), which the first page lists.
#pragma once

#include <memory>

#include "html/html_index.h"
#include "stages/index_listener.h"
#include "stages/run_state.h"

namespace kelimora {

std::unique_ptr<IndexListener> MakeHtmlFrequencyList(RunState& run, const HtmlSource& source);

}  // namespace kelimora
