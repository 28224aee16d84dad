/*
 * Reads the text again line by line with the reading's byte classes and decoder, and writes each
 * line as a paragraph anchored by its number. The first token with a key is bolded as the
 * reference, and each later keyed token gets an id from its reading ordinal until `records` is
 * reached. Output goes to one section kept here or to HtmlPages in a folder, whose Break chooses
 * where pages begin. page_first_ and page_link_ let AppendLink find a word's page, and lines_,
 * line_start_ and line_of_ let LineOf find a word's line, so Build must run before either.
 */
#include "html/html_text_view.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "html/html_page.h"
#include "html/html_pages.h"
#include "output/output_file.h"
#include "text/current_classes.h"
#include "text/raw_lines.h"
#include "text/scan.h"
#include "encodings/letter_keeper.h"
#include "encodings/utf8_decoder.h"

namespace kelimora {

// HtmlPages numbers pages from 1, this from 0.
std::string HtmlTextView::PageName(int page) const { return "m" + std::to_string(page + 1) + ".html"; }  // as HtmlPages names them

void HtmlTextView::AppendLink(std::string& out, int32_t ordinal, bool from_folder) const {
  // With page_first_ {1, 40, 95} and ordinal 60, upper_bound stops at 95 (index 2), minus 1 gives
  // page 1, so "m2.html"; page_first_[0] is 1, so an ordinal from 1 never falls before the first
  // page.
  if (setup_.split) {
    // The page whose first ordinal is the last one not above `ordinal`.
    const size_t page = size_t(std::upper_bound(page_first_.begin(), page_first_.end(), ordinal) -
                               page_first_.begin()) - 1;
    if (!from_folder) out += setup_.link_base;
    out += page_link_[page];
  }
  out += "#w";
  html::AppendBase36(out, uint32_t(ordinal));
}

std::string_view HtmlTextView::LineOf(int32_t ordinal) const {
  // Slot 0 of line_of_ is a placeholder, and it is the only slot when lines are not kept, so
  // LineOf then always gives an empty view.
  if (ordinal < 1 || size_t(ordinal) >= line_of_.size()) return {};
  const int32_t line = line_of_[size_t(ordinal)];
  const uint32_t from = line_start_[size_t(line)];
  // The last kept line runs to the end of lines_.
  const uint32_t to = size_t(line) + 1 < line_start_.size() ? line_start_[size_t(line) + 1] : uint32_t(lines_.size());
  return std::string_view(lines_).substr(from, to - from);
}

bool HtmlTextView::Build(const Setup& setup) {
  setup_ = setup;
  section_.clear();
  page_first_.clear();
  page_link_.clear();
  line_start_.clear();
  line_of_.assign(1, 0);
  lines_.clear();
  failures_.clear();
  // An empty name in failures means the text could not be read again.
  if (int error = setup.text->Rewind()) {
    failures_.push_back({"", error});
    return false;
  }
  // The tokens are read as the reading stage read them.
  const ByteClasses& classes = setup.keep ? KeptByteClasses() : CurrentByteClasses();
  std::unique_ptr<TextDecoder> decoder;
  std::string decoded;
  if (setup.keep) {
    decoder = std::make_unique<LetterKeeper>(setup.utf8 ? LetterKeeper::Input::kUtf8 : LetterKeeper::Input::kCp1254);
  } else if (setup.utf8) {
    decoder = std::make_unique<Utf8Decoder>();
  }
  // A word's key where '+' cuts words: a '+' that is the word's first
  // mark becomes '.', as the reading makes it.
  auto has_word_key = [&](std::string_view token) {
    bool marked = false;
    int kept = 0;
    for (char b : token) {
      const uint8_t c = uint8_t(b);
      if (classes.cls[c] != ByteClasses::kKeep) continue;
      // A token keeping more bytes than a token holds has no key.
      if (++kept > Token::kCapacity) return false;
      // A '.' or the first '+' is a mark and is passed over; the first other kept byte makes a
      // key, so "+ev" has one and "+" alone has none.
      if (classes.value[c] == '.' || (classes.value[c] == '+' && !marked)) {
        marked = true;
        continue;
      }
      return true;
    }
    return false;
  };
  auto has_key = [&](std::string_view raw, bool word) {
    const bool plus = word && setup.plus_mark;
    if (decoder == nullptr) return plus ? has_word_key(raw) : HasKey(raw, classes);
    // Room for the decoder's worst growth per byte plus its slack, for both Decode and Finish.
    decoded.resize(decoder->growth() * raw.size() + 2 * decoder->slack());
    unsigned char* out = reinterpret_cast<unsigned char*>(decoded.data());
    size_t n = decoder->Decode(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), out);
    n += decoder->Finish(out + n);
    const std::string_view token(decoded.data(), n);
    return plus ? has_word_key(token) : HasKey(token, classes);
  };
  auto escape = [&](std::string& out, std::string_view raw) {
    if (setup.utf8) {
      html::AppendUtf8(out, raw);
    } else {
      html::AppendCp1254(out, raw);
    }
  };

  // The section of the one page, or the pages of the folder.
  HtmlPages pages(setup.folder, "m", setup.title + " \xE2\x80\x94 metin", setup.index_page, "t", "", "",
                  setup.page_bytes, setup.durable);
  std::string section;
  std::string* page = setup.split ? &pages.page() : &section;
  int32_t ordinal = 0;
  long long line_number = 0;

  LineReader reader(*setup.text, setup.utf8);
  std::string line;
  if (setup.split) page_first_.push_back(1);
  while (reader.Next(line)) {
    ++line_number;
    // Break only runs between lines, so a line never spans two pages; a page number above the
    // count means a new page, whose first word is the next ordinal.
    if (setup.split && pages.Break() > int(page_first_.size())) page_first_.push_back(ordinal + 1);
    *page += "<p id=l";
    *page += std::to_string(line_number);
    *page += '>';
    // Tokens between blanks: the first with a key is the reference, every
    // later one with a key a record, while the list had room.
    bool has_reference = setup.no_references;
    size_t k = 0;
    while (k < line.size()) {
      if (line[k] == ' ' || line[k] == '\t') {
        *page += line[k++];
        continue;
      }
      size_t end = k;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      const std::string_view token(line.data() + k, end - k);
      k = end;
      // Before the reference is found, the word's '+' rule does not apply.
      const bool key = has_key(token, has_reference);
      if (key && !has_reference) {
        has_reference = true;
        *page += "<b>";
        escape(*page, token);
        *page += "</b>";
      } else if (key && ordinal < setup.records) {
        // Keyed tokens past `records` stay plain text, as the full list stored no more.
        ++ordinal;
        // line_start_ gets this line only after its tokens, so its current size is this line's
        // index.
        if (setup.keep_lines) line_of_.push_back(int32_t(line_start_.size()));
        *page += "<i id=w";
        html::AppendBase36(*page, uint32_t(ordinal));
        *page += '>';
        escape(*page, token);
        *page += "</i>";
      } else {
        escape(*page, token);
      }
    }
    *page += "</p>\n";
    if (setup.keep_lines) {
      line_start_.push_back(uint32_t(lines_.size()));
      escape(lines_, line);
    }
    if (setup.cut_after_line > 0 && line_number >= setup.cut_after_line) break;
  }
  if (reader.error() != 0) {
    failures_.push_back({"", reader.error()});
    return false;
  }
  if (setup.cut_after_line > 0) *page += "<p><em>Metin burada kesildi: sonras\xC4\xB1 okunmad\xC4\xB1.</em></p>\n";
  if (!setup.split) {
    section_ = std::move(section);
    return true;
  }
  // One link per page HtmlPages started, matching page_first_.
  for (int p = 0; p < pages.current(); ++p) page_link_.push_back(PageName(p));
  if (!pages.Finish()) {
    failures_ = pages.failures();
    return false;
  }
  return true;
}

}  // namespace kelimora
