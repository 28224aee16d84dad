#include "html/html_page.h"

#include <array>
#include <cstring>

#include "base/cp1254.h"
#include "base/utf8.h"
#include "html/html_run_date.h"

namespace kelimora::html {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// What each Windows-1254 byte becomes in HTML text, worked out once: at
// most 6 bytes, padded to 8 so that one 8-byte copy puts any of them down.
struct Cp1254Forms {
  char bytes[256][8];
  uint8_t len[256];
  Cp1254Forms() {
    for (int b = 0; b < 256; ++b) {
      std::string f;
      const char32_t c = cp1254::ToUnicode(uint8_t(b));
      if (b == '&') f = "&amp;";
      else if (b == '<') f = "&lt;";
      else if (b == '>') f = "&gt;";
      else if (b == '"') f = "&quot;";
      else if (b == '\'') f = "&#39;";
      else if ((b < 32 && b != '\t') || b == 127 || c == 0xFFFD) f = kReplacement;
      else cp1254::AppendUtf8(f, uint8_t(b));
      std::memset(bytes[b], 0, 8);
      std::memcpy(bytes[b], f.data(), f.size());
      len[b] = uint8_t(f.size());
    }
  }
};

const Cp1254Forms& Forms() {
  static const Cp1254Forms forms;
  return forms;
}

bool Escaped(unsigned char c, std::string& out) {
  switch (c) {
    case '&': out += "&amp;"; return true;
    case '<': out += "&lt;"; return true;
    case '>': out += "&gt;"; return true;
    case '"': out += "&quot;"; return true;
    case '\'': out += "&#39;"; return true;
  }
  if ((c < 32 && c != '\t') || c == 127) {
    out += kReplacement;
    return true;
  }
  return false;
}

// The length of the UTF-8 sequence at p (above 127) if it is a character
// a page may hold, or 0: C1 controls and the noncharacters U+FFFE, U+FFFF
// are no text, though well-formed.
size_t SequenceLength(const unsigned char* p, const unsigned char* e) {
  char32_t c = 0;
  const int len = utf8::Decode(p, size_t(e - p), c);
  if (len == 0 || (c >= 0x80 && c < 0xA0) || (c & 0xFFFE) == 0xFFFE) return 0;
  return size_t(len);
}

// The index's entries run on, as a printed index sets them: each head
// word's sub-entries after it on one paragraph with a hanging indent, the
// head word's initial in a label shown as "~" (or not at all before the
// head word's own references), ";" between sub-entries. The rules apply
// to the list that `$` stands for: in print every list of the index, on
// screen those after the checked switch.
constexpr std::string_view kRunOnRules =
    "${padding-left:1.5em;text-indent:-1.5em each-line}$ dt,$ dd{display:inline;margin:0}"
    "$ dd+dt::before{content:'\\A';white-space:pre}$ dt+dd::before{content:' '}$ dd+dd::before{content:'; '}"
    "$ dd>u{display:none}$ dd>b{font-size:0}$ dd>b::after{content:'~';font-size:1rem}\n";

void AppendRunOnRules(std::string& out, std::string_view list) {
  for (char c : kRunOnRules) {
    if (c == '$') out += list;
    else out += c;
  }
}

}  // namespace

void AppendCp1254(std::string& out, std::string_view bytes) {
  // Room for the longest form of every byte, then the string cut back to
  // what was written: one pass of 8-byte copies, no append per byte.
  const Cp1254Forms& f = Forms();
  const size_t at = out.size();
  out.resize(at + bytes.size() * 6 + 8);
  char* w = out.data() + at;
  for (char b : bytes) {
    const uint8_t c = uint8_t(b);
    std::memcpy(w, f.bytes[c], 8);
    w += f.len[c];
  }
  out.resize(size_t(w - out.data()));
}

void AppendUtf8(std::string& out, std::string_view bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* e = p + bytes.size();
  while (p < e) {
    if (*p < 0x80) {
      if (!Escaped(*p, out)) out += char(*p);
      ++p;
      continue;
    }
    const size_t len = SequenceLength(p, e);
    if (len == 0) {
      out += kReplacement;
      ++p;
    } else {
      out.append(reinterpret_cast<const char*>(p), len);
      p += len;
    }
  }
}

std::string LinkName(std::string_view cp1254_name) {
  const size_t slash = cp1254_name.rfind('/');
  if (slash != std::string_view::npos) cp1254_name.remove_prefix(slash + 1);
  std::string utf8;
  for (char b : cp1254_name) cp1254::AppendUtf8(utf8, uint8_t(b));
  std::string out;
  for (unsigned char c : utf8) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += char(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void AppendBase36(std::string& out, uint32_t n) {
  char digits[8];
  int k = 0;
  do {
    const uint32_t d = n % 36;
    digits[k++] = char(d < 10 ? '0' + d : 'a' + d - 10);
    n /= 36;
  } while (n != 0);
  while (k > 0) out += digits[--k];
}

std::string PageHead(std::string_view title) {
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendUtf8(head, title);
  head +=
      "</title>\n<style>\n"
      "body{font-family:Georgia,'DejaVu Serif',serif;max-width:62em;margin:1em auto;padding:0 1em;"
      "line-height:1.4;color:#222;background:#fff;overflow-wrap:anywhere}\n"
      "h1{font-size:1.7em;margin:.2em 0}h2{font-size:1.25em;margin:1.2em 0 .4em}p.dt{margin:.3em 0;color:#555}\n"
      "a{color:#1a4f8a;text-decoration:none}a:hover{text-decoration:underline}\n"
      "table.st td{padding:0 .8em 0 0}table.st td+td{text-align:right}\n"
      // The alphabet line and the lists of pages wrap on a narrow screen.
      "nav.abc{display:flex;flex-wrap:wrap;gap:0 .35em;margin:.8em 0;font-size:1.15em}nav.abc span{color:#aaa}\n"
      "nav.pg{display:flex;flex-wrap:wrap;gap:0 1em;margin:.6em 0;color:#555}\n"
      // The index: a heading per letter, head words in bold with their
      // counts beside them, and under each its sub-entry lines, the
      // reference lists hanging.
      ".i h2{margin:.9em 0 .2em;border-bottom:1px solid #ccc}\n"
      "dl{margin:0}dt{font-weight:bold;margin-top:.35em}dt i{font-weight:normal;font-style:normal;color:#666}\n"
      "dd{margin:0 0 0 2.2em;text-indent:-1.2em}dd b,dd u{font-weight:normal;text-decoration:none}\n"
      "label.r{color:#555;font-size:.9em}\n";
  AppendRunOnRules(head, "#r:checked~dl");
  head +=
      ".t p{margin:0;white-space:pre-wrap;padding-left:.2em}.t i{font-style:normal}\n"
      ".t b{font-weight:normal;color:#777}\n"
      ".t i:target{background:#ffd84d;outline:2px solid #e0a800}\n"
      ".t p:target,.t p:has(i:target){background:#fff5c2}\n"
      "table.fl{border-collapse:collapse}table.fl td{padding:0 1em 0 0}table.fl td+td{text-align:right}\n"
      // Printed: A4, the inner margin wider for the binding, the page
      // number at the foot; the index in two columns, its entries run on,
      // a letter's heading kept with the entries under it.
      "@page{size:A4;margin:18mm 16mm 20mm 24mm;"
      "@bottom-center{content:counter(page);font:9pt Georgia,'DejaVu Serif',serif}}\n"
      "@page :left{margin-left:16mm;margin-right:24mm}\n"
      "@media print{html{font-size:10pt}body{max-width:none;margin:0;padding:0}nav,nav.abc,nav.pg,.t,#r,label.r{display:none}"
      "main{column-count:2;column-gap:2em}.i h2{break-after:avoid;margin-top:.6em}"
      "a{color:inherit;text-decoration:none}\n";
  AppendRunOnRules(head, ".i dl");
  head += "}\n</style>\n</head>\n<body>\n";
  return head;
}

std::string FirstPageHeader(std::string_view title, std::initializer_list<StatisticsRow> statistics) {
  std::string page = PageHead(std::string(title) + " \xE2\x80\x94 Dizin");
  page += "<header>\n<h1>";
  AppendUtf8(page, title);
  page += "</h1>\n<table class=\"st\">\n";
  for (const StatisticsRow& row : statistics) {
    page += "<tr><td>";
    AppendCp1254(page, row.label);
    page += "</td><td>" + std::to_string(row.n) + "</td></tr>\n";
  }
  page += "</table>\n";
  AppendRunDate(page);
  return page;
}

}  // namespace kelimora::html
