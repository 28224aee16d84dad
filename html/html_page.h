// The pieces every HTML page of the programs is made of: text escaped into
// UTF-8 (from Windows-1254 or from UTF-8), short ids, and a page's head
// with its style sheet (for the screen, where the alphabet line wraps on a
// narrow one and a switch runs the index's sub-entries on; and for print:
// A4 with page numbers, the index in two columns like a book's, its
// sub-entries run on, links without their decoration) and its end.
// Pages are self-contained: no script, no font or style from elsewhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kelimora::html {

// Windows-1254 bytes as HTML text in UTF-8: & < > " ' as character
// references, control bytes and the code page's unassigned bytes as
// U+FFFD, TAB kept.
void AppendCp1254(std::string& out, std::string_view bytes);
// UTF-8 bytes as HTML text: the same references; a byte that is not part
// of a well-formed sequence, and a control character, as U+FFFD.
void AppendUtf8(std::string& out, std::string_view bytes);

// The last part of an output name (Windows-1254) as a link: UTF-8, and
// percent-encoded but for letters, digits and - . _ ~, so that a blank,
// "#" or "?" in a name cannot break it.
std::string LinkName(std::string_view cp1254_name);

// A number in base 36 (digits and small letters): ids and anchors short
// enough for millions of them.
void AppendBase36(std::string& out, uint32_t n);

// Everything up to and including <body>, for a page titled `title`
// (UTF-8, escaped here).
std::string PageHead(std::string_view title);

// A row of the statistics: its label (Windows-1254, as the index has it)
// and its number.
struct StatisticsRow {
  std::string_view label;
  long long n;
};
// The first page of either edition up to its header's end: the page head,
// the title (UTF-8), the statistics and the date of the run. The header
// stays open for what the edition adds; the caller closes it.
std::string FirstPageHeader(std::string_view title, std::initializer_list<StatisticsRow> statistics);
inline constexpr std::string_view kPageTail = "</body>\n</html>\n";

// Pages in a folder are split at about this size, so that a browser opens
// the largest index page by page.
inline constexpr size_t kPageBytes = 4u << 20;

}  // namespace kelimora::html
