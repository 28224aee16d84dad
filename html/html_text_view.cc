#include "html/html_text_view.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "html/html_page.h"
#include "html/html_pages.h"
#include "output/output_file.h"
#include "text/current_classes.h"
#include "text/scan.h"
#include "encodings/utf8_decoder.h"

namespace kelimora {
namespace {

constexpr unsigned char kLF = 10, kCR = 13, kEndOfText = 26;

// Whether a token (the bytes between blanks, as the reading sees them)
// has a sort key: a byte the reading keeps, among its first 255 kept
// bytes, that is not a full stop (trailing full stops are dropped).
bool HasKey(std::string_view token, const ByteClasses& classes) {
  int kept = 0;
  for (char b : token) {
    const uint8_t c = uint8_t(b);
    if (classes.cls[c] != ByteClasses::kKeep) continue;
    if (classes.value[c] != '.') return true;
    if (++kept == Token::kCapacity) return false;
  }
  return false;
}

// Reads the text again, a line at a time, with the line ends of the
// reading: CR LF, LF or a lone CR; the first byte 26 ends the text; a
// line end at the very end opens no further line.
class LineReader {
 public:
  LineReader(const InputFile& file, bool skip_bom) : file_(file), skip_bom_(skip_bom) {}

  // The next line, without its line end; false at the end of the text.
  bool Next(std::string& line) {
    line.clear();
    if (!Fill() || buf_[pos_] == kEndOfText) return false;
    for (;;) {
      if (!Fill()) return true;  // the last line, without a line end
      const unsigned char* p = buf_ + pos_;
      const unsigned char* e = buf_ + len_;
      const unsigned char* q = p;
      while (q < e && *q != kLF && *q != kCR && *q != kEndOfText) ++q;
      line.append(reinterpret_cast<const char*>(p), size_t(q - p));
      pos_ += size_t(q - p);
      if (q == e) continue;
      if (*q == kEndOfText) return true;  // the text ends here
      ++pos_;
      if (*q == kCR && Fill() && buf_[pos_] == kLF) ++pos_;
      return true;
    }
  }

  int error() const { return error_; }

 private:
  bool Fill() {
    if (pos_ < len_) return true;
    while (!ended_) {
      const long n = file_.Read(buf_, sizeof(buf_), error_);
      if (n <= 0) {
        ended_ = true;
        return false;
      }
      pos_ = 0;
      len_ = size_t(n);
      if (skip_bom_) {
        skip_bom_ = false;
        if (len_ >= 3 && std::memcmp(buf_, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
        if (pos_ == len_) continue;
      }
      return true;
    }
    return false;
  }

  const InputFile& file_;
  bool ended_ = false;
  bool skip_bom_;
  int error_ = 0;
  size_t pos_ = 0, len_ = 0;
  unsigned char buf_[1 << 20];
};

}  // namespace

std::string HtmlTextView::PageName(int page) const { return "m" + std::to_string(page + 1) + ".html"; }  // as HtmlPages names them

void HtmlTextView::AppendLink(std::string& out, int32_t ordinal, bool from_folder) const {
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
  if (ordinal < 1 || size_t(ordinal) >= line_of_.size()) return {};
  const int32_t line = line_of_[size_t(ordinal)];
  const uint32_t from = line_start_[size_t(line)];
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
  if (int error = setup.text->Rewind()) {
    failures_.push_back({"", error});
    return false;
  }
  const ByteClasses& classes = CurrentByteClasses();
  std::unique_ptr<Utf8Decoder> decoder;
  std::string decoded;
  if (setup.utf8) decoder = std::make_unique<Utf8Decoder>();
  auto has_key = [&](std::string_view raw) {
    if (!setup.utf8) return HasKey(raw, classes);
    decoded.resize(raw.size() + 2 * Utf8Decoder::kOutputSlack);
    unsigned char* out = reinterpret_cast<unsigned char*>(decoded.data());
    size_t n = decoder->Decode(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), out);
    n += decoder->Finish(out + n);
    return HasKey(std::string_view(decoded.data(), n), classes);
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
    if (setup.split && pages.Break() > int(page_first_.size())) page_first_.push_back(ordinal + 1);
    *page += "<p id=l";
    *page += std::to_string(line_number);
    *page += '>';
    // Tokens between blanks: the first with a key is the reference, every
    // later one with a key a record, while the list had room.
    bool has_reference = false;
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
      const bool key = has_key(token);
      if (key && !has_reference) {
        has_reference = true;
        *page += "<b>";
        escape(*page, token);
        *page += "</b>";
      } else if (key && ordinal < setup.records) {
        ++ordinal;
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
  for (int p = 0; p < pages.current(); ++p) page_link_.push_back(PageName(p));
  if (!pages.Finish()) {
    failures_ = pages.failures();
    return false;
  }
  return true;
}

}  // namespace kelimora
