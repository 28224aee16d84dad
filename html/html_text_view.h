// The text view of the HTML index: the text's lines, each with its
// reference and an anchor (id "l" and the line's number), every word that
// became a record marked with an id of its own ("w" and its reading
// ordinal in base 36), so that a reference in the index opens the very
// word it stands for, shown marked by the page's style (:target).
//
// A reference written on several lines is not ambiguous here: each
// reference of the index is one record, one occurrence of its word, and
// it links to that occurrence. A word that occurs twice under one
// reference shows that reference twice, and each opens its own place.
//
// The text is read again from its start, line by line, with the rules of
// the reading (line ends, the end of the text at a byte 26, blanks, which
// bytes a token keeps, the first token with a key as the reference, the
// list's capacity), so that the words marked are the records read, in
// their order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "html/html_page.h"

namespace kelimora {

class Utf8Decoder;

class HtmlTextView {
 public:
  struct Setup {
    const InputFile* text = nullptr;  // the text, read again from its start
    bool utf8 = false;      // UTF-8 (else Windows-1254)
    bool keep = false;      // read with the letters kept (encodings/letter_keeper.h)
    int32_t records = 0;    // N: the words the reading stored
    long long cut_after_line = 0;  // the list filled: the view ends after this line
    bool split = false;     // pages in `folder`, or one section kept here
    std::string folder;     // the pages' folder (split), Windows-1254, as output names are
    std::string link_base;  // the folder as a link from the first page ("metinDizin/")
    std::string title;      // UTF-8, for the pages' titles
    std::string index_page; // the first page, as a link from a text page ("../metinDizin.html")
    bool keep_lines = false;  // keep each line's text, for the references' tool tips
    bool durable = true;      // pages put on disk before they take their names
    size_t page_bytes = html::kPageBytes;  // where a page is full
    // Conventions of the reading: no token is a reference (each line's
    // number is); '+' cuts a word where it is its first mark.
    bool no_references = false;
    bool plus_mark = false;
  };

  // Builds the view. False when the text cannot be read again or a page
  // cannot be written (failures() says which).
  bool Build(const Setup& setup);

  // The section of the one page (when not split).
  const std::string& section() const { return section_; }
  // The link to the word of reading ordinal `ordinal` (1..N): "#w1a" on
  // the one page; "m3.html#w1a" from a page in the folder, and
  // "metinDizin/m3.html#w1a" from the first page beside it.
  void AppendLink(std::string& out, int32_t ordinal, bool from_folder) const;
  // The escaped text of the word's line, when lines are kept.
  std::string_view LineOf(int32_t ordinal) const;

  // The text view's pages (split), as written; for the first page's list.
  int pages() const { return int(page_first_.size()); }
  std::string PageName(int page) const;  // "m1.html"

  // What Build could not do: pages not written (output names and error
  // numbers), or the text not read again (an empty name).
  const std::vector<std::pair<std::string, int>>& failures() const { return failures_; }

 private:
  Setup setup_;
  std::string section_;
  std::vector<int32_t> page_first_;   // the first ordinal on each page
  std::vector<std::string> page_link_;  // each page's name
  std::vector<uint32_t> line_start_;  // per kept line: where its text starts in lines_
  std::vector<int32_t> line_of_;      // per ordinal (from 1): its kept line
  std::string lines_;
  std::vector<std::pair<std::string, int>> failures_;
};

}  // namespace kelimora
