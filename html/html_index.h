// The HTML rendering of the current edition's index, NAMEDizin.html beside
// the index file, in UTF-8 whatever the text's encoding: the title, the
// statistics, the date of the run and the alphabet line as links to the
// heading of each letter that begins a head word; every head word in bold
// (with its count, when counts are asked for), its sub-entry lines
// (initial, mark and suffix) with their references, or, printed and at the
// reader's choice on screen, its sub-entries run on after it ("~+ler 15;
// ~-di 3, 12"); the invalid words; and the text, every reference a link
// to its word there (HtmlTextView).
//
// A text of up to kOnePageRecords records gives one page holding index and
// text, and its references carry their line as a tool tip when it has up
// to kToolTipRecords. A larger text gives a first page (title, statistics,
// alphabet, invalid words, the text's pages) and a folder NAMEDizin/ of
// index pages (d1.html, d2.html ...) and text pages (m1.html ...), none
// much over html::kPageBytes. Every link is relative.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stages/index_listener.h"
#include "stages/run_state.h"
#include "html/html_page.h"

namespace kelimora {

inline constexpr int32_t kOnePageRecords = 200'000;
inline constexpr int32_t kToolTipRecords = 50'000;

// Reads the text again for its view (after the list is read and before it
// is written), and returns the listener that writes the pages while the
// writing stage files the index. Pages that cannot be written are added
// to run.failed_files.
std::unique_ptr<IndexListener> MakeHtmlIndex(RunState& run, const HtmlSource& source);

// The end of a run's HTML, either edition's: the pages an earlier run left
// beyond this run's are erased (`kept` as PrunePages takes it), and the
// first page is written. Failures join run.failed.
void WriteFirstPage(RunState& run, std::string_view page, const std::vector<std::pair<std::string, int>>& kept);

// The output name of the first page: DOSAD + "Dizin.html".
std::string HtmlFirstPageName(const RunState& run);

}  // namespace kelimora
