#include "html/html_page.h"

#include <array>
#include <cstring>

#include "base/cp1254.h"
#include "base/utf8.h"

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
      "line-height:1.4;color:#222;background:#fff}\n"
      "h1{font-size:1.7em;margin:.2em 0}h2{font-size:1.25em;margin:1.2em 0 .4em}\n"
      "a{color:#1a4f8a;text-decoration:none}a:hover{text-decoration:underline}\n"
      "table.st td{padding:0 .8em 0 0}table.st td+td{text-align:right}\n"
      "nav.abc{margin:.8em 0;font-size:1.15em}nav.abc a,nav.abc span{margin-right:.35em}"
      "nav.abc span{color:#aaa}\n"
      "nav.pg{margin:.6em 0;color:#555}nav.pg a{margin-right:1em}\n"
      // The index: head words in bold with their counts beside them, and
      // under each its sub-entry lines, the reference lists hanging.
      "dl{margin:0}dt{font-weight:bold;margin-top:.35em}dt i{font-weight:normal;font-style:normal;color:#666}\n"
      "dd{margin:0 0 0 2.2em;text-indent:-1.2em}\n"
      ".t p{margin:0;white-space:pre-wrap;padding-left:.2em}.t i{font-style:normal}\n"
      ".t b{font-weight:normal;color:#777}\n"
      ".t i:target{background:#ffd84d;outline:2px solid #e0a800}\n"
      ".t p:target,.t p:has(i:target){background:#fff5c2}\n"
      "table.fl{border-collapse:collapse}table.fl td{padding:0 1em 0 0}table.fl td+td{text-align:right}\n"
      "@media print{nav,.t,.pg{display:none}main{column-count:2;column-gap:2.5em}"
      "dt{break-after:avoid}a{color:inherit;text-decoration:none}body{max-width:none}}\n"
      "</style>\n</head>\n<body>\n";
  return head;
}

}  // namespace kelimora::html
