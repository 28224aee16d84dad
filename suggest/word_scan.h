// The text read again for the marking assistant, this time in the file's
// own bytes: every byte of the file is handed on exactly once, either as a
// word (its bytes in the file, and its folded bytes as the reading folds
// them) or as text between words. So a copy of the text can be written
// with marks inserted into the words and nothing else changed.
//
// Words, references and line ends are found as the reading finds them
// (text/scan.h): blanks and TABs separate tokens, CR, LF and the first
// byte 26 end lines, the first token of a line with a non-empty key is its
// reference. These bytes are ASCII, which a UTF-8 text keeps as they are,
// so a token of the file is the run of bytes between two of them; a UTF-8
// token is folded by a decoder fed the whole text token by token, exactly
// as the reading's decoder is fed it.
#pragma once

#include <memory>
#include <string_view>

#include "encodings/utf8_decoder.h"
#include "platform/files.h"
#include "text/scan.h"

namespace kelimora {

struct RawWord {
  const unsigned char* raw;  // the word's bytes in the file
  size_t raw_len;
  std::string_view token;    // folded (Windows-1254), the trailing dots gone
  int kept;                  // folded bytes before the trailing dots went
  std::string_view ref;      // the folded reference of its line
  long long ref_serial;      // changes with each reference taken
};

class WordScan {
 public:
  // A UTF-8 text when utf8. The file must outlive the scan.
  WordScan(const InputFile& file, bool utf8);
  ~WordScan();

  // Reads the whole file from its first byte (the file's position is left
  // alone). A Sink has
  //   void Text(const unsigned char* p, size_t n);  bytes that are no word
  //   void Word(const RawWord& w);                  a word
  //   void Moving();  the bytes handed on so far are about to be moved
  //                   or overwritten
  // Returns the error number of a read that failed, 0 when none did.
  template <class Sink>
  int Run(Sink& sink);

 private:
  bool IsSeparator(unsigned char b) const {
    return classes_.cls[b] == ByteClasses::kBlank || classes_.cls[b] == ByteClasses::kLineEnd;
  }
  // Moves the bytes from p on to the front of the buffer and reads more
  // after them; false at the end of the file.
  bool Fill(const unsigned char*& p);
  // Folds the token raw[0, n) (with the byte after it, the separator, when
  // there is one) into token_; its kept bytes.
  int Fold(const unsigned char* raw, size_t n, bool separated);
  // The same for a UTF-8 token of ASCII and two-byte characters the code
  // page has, without the decoder: such a token decodes to those
  // characters' bytes, nothing composing (the letters of the code page
  // compose only with combining marks, which it lacks). False for any
  // other token.
  bool FoldPlain(const unsigned char* raw, size_t n, int& kept);
  // The end of the token from p in a Windows-1254 text (a separator or
  // the end of the bytes read), the token folded into token_ on the way:
  // one pass over its bytes.
  const unsigned char* FoldPlainUntilSeparator(const unsigned char* p, int& kept) {
    int len = 0;
    kept = 0;
    for (; p < end_; ++p) {
      const uint8_t c = classes_.cls[*p];
      if (c == ByteClasses::kKeep) {
        token_.s[len] = char(classes_.value[*p]);  // a full token's byte lands in the spare one
        len += len < Token::kCapacity;
        ++kept;
        continue;
      }
      if (c == ByteClasses::kBlank || c == ByteClasses::kLineEnd) break;
    }
    token_.len = len;
    token_.grown = 0;
    return p;
  }
  void Keep(unsigned char b, int& kept) {
    if (classes_.cls[b] != ByteClasses::kKeep) return;
    if (kept < Token::kCapacity) token_.s[token_.len++] = char(classes_.value[b]);
    ++kept;
  }

  static constexpr size_t kBuffer = size_t(1) << 20;
  // A run of bytes this long without a blank is no word.
  static constexpr size_t kLongestToken = size_t(1) << 16;

  const InputFile& file_;
  const ByteClasses& classes_;
  std::unique_ptr<Utf8Decoder> decoder_;
  std::unique_ptr<unsigned char[]> buf_;
  std::unique_ptr<unsigned char[]> decoded_;
  // The code page's byte for each two-byte character (U+0080 to U+07FF),
  // -1 when it has none.
  std::unique_ptr<int16_t[]> two_byte_;
  const unsigned char* end_;  // of the bytes read into buf_
  long long read_ = 0;        // bytes of the file read
  bool eof_ = false;
  int error_ = 0;
  Token token_;
  Str ref_;
};

template <class Sink>
int WordScan::Run(Sink& sink) {
  const unsigned char* p = buf_.get();
  long long ref_serial = 0;
  bool has_ref = false;   // the line has a reference with a non-empty key
  bool ended = false;     // a byte 26 has ended the text
  bool overlong = false;  // inside a run too long to be a word
  for (;;) {
    if (p == end_) {
      sink.Moving();
      if (!Fill(p)) break;
    }
    if (ended) {
      sink.Text(p, size_t(end_ - p));
      p = end_;
      continue;
    }
    // The token from p to the next separator, all of it in the buffer; in
    // a Windows-1254 text folded on the way.
    const unsigned char* q = p;
    int kept = 0;
    for (;;) {
      if (decoder_ == nullptr) {
        q = FoldPlainUntilSeparator(p, kept);
      } else {
        while (q < end_ && !IsSeparator(*q)) ++q;
      }
      if (q < end_ || eof_ || size_t(q - p) >= kLongestToken) break;
      sink.Moving();
      Fill(p);
      q = p;
    }
    const bool separated = q < end_;
    if (!separated && !eof_) {  // too long to be a word: handed on as it is
      if (decoder_ != nullptr) Fold(p, size_t(q - p), false);
      sink.Text(p, size_t(q - p));
      p = q;
      overlong = true;
      continue;
    }
    if (decoder_ == nullptr) {
      token_.DropTrailingDots();
    } else {
      // Folded even when empty, for the separator it hands the decoder.
      kept = Fold(p, size_t(q - p), separated);
    }
    if (q > p) {
      if (kept == 0 || overlong || kept > Token::kCapacity) {
        sink.Text(p, size_t(q - p));
      } else if (!has_ref) {
        ref_.assign(token_.view());
        has_ref = !ref_.empty();
        ref_serial += has_ref;
        sink.Text(p, size_t(q - p));
      } else if (token_.empty()) {
        sink.Text(p, size_t(q - p));
      } else {
        sink.Word(RawWord{p, size_t(q - p), token_.view(), kept, ref_.view(), ref_serial});
      }
    }
    overlong = false;
    if (!separated) {
      p = q;
      continue;
    }
    if (classes_.cls[*q] == ByteClasses::kLineEnd) {
      has_ref = false;
      ended = *q == 26;
    }
    sink.Text(q, 1);
    p = q + 1;
  }
  return error_;
}

}  // namespace kelimora
