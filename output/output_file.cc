/*
 * Buffers output in one half of a two-part buffer. Drain hands the full half to a background write
 * (WriteBehind, which runs Run) and goes on filling the other half. Run writes the bytes through
 * file_, after turning them into UTF-8 in a third region when the form asks for it. in_flight_ is
 * guarded by mutex_ and signalled by done_, so Wait blocks until the previous write ends. Commit
 * drains the last piece, waits, and commits the AtomicFile.
 */
#include "output/output_file.h"

#include <algorithm>
#include <cstring>

#include "base/cp1254.h"
#include "platform/files.h"

namespace kelimora {
OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Open(std::string_view cp1254_name, Form form) {
  // Waits for any write still in flight before memory_ is replaced.
  Abandon();
  to_utf8_ = form.cp1254_to_utf8;
  lf_newlines_ = form.lf_newlines;
  // Two kBuffer halves for double buffering; with UTF-8 output, the converted bytes go to the
  // region starting at 2 * kBuffer.
  memory_.reset(new char[kBuffer * (to_utf8_ ? 2 + kUtf8Growth : 2)]);
  buf_ = memory_.get();
  used_ = 0;
  name_.assign(cp1254_name);
  file_.Create(DiskName(cp1254_name), form.durable);
}

namespace {

// LF line ends: each CR right before an LF goes; a CR that ends the
// buffer waits for the next one, which may begin with its LF.
size_t WithoutCrBeforeLf(char* s, size_t n) {
  char* cr = static_cast<char*>(std::memchr(s, '\r', n));
  if (cr == nullptr) return n;
  size_t to = size_t(cr - s);
  for (size_t from = to; from < n; ++from) {
    // "a\r\nb" becomes "a\nb"; a lone CR stays, and so does a CR that ends the buffer.
    if (s[from] == '\r' && from + 1 < n && s[from + 1] == '\n') continue;
    s[to++] = s[from];
  }
  return to;
}

}  // namespace

void OutputFile::Drain(bool last) {
  bool carry_cr = false;
  if (lf_newlines_ && used_ > 0) {
    used_ = WithoutCrBeforeLf(buf_, used_);
    // A CR held back here starts the next buffer, so a CR LF split across two drains is still
    // joined.
    if (!last && buf_[used_ - 1] == '\r') {
      --used_;
      carry_cr = true;
    }
  }
  // Data for a file that is not writing is discarded, but a held-back CR is kept.
  if (file_.state() != State::kWriting || used_ == 0) {
    used_ = 0;
    if (carry_cr) buf_[used_++] = '\r';
    return;
  }
  // The half about to be filled must not still be in the background write.
  Wait();
  out_ = buf_;
  out_size_ = used_;
  buf_ = buf_ == memory_.get() ? memory_.get() + kBuffer : memory_.get();
  used_ = 0;
  {
    std::lock_guard lock(mutex_);
    // Set before WriteBehind, so a Wait right after cannot slip through.
    in_flight_ = true;
  }
  WriteBehind(this);
  if (carry_cr) buf_[used_++] = '\r';
}

void OutputFile::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !in_flight_; });
}

void OutputFile::Run() {
  if (!to_utf8_) {
    file_.Write(out_, out_size_);
  } else {
    const cp1254::Utf8Forms& forms = cp1254::Utf8FormsOfBytes();
    char* const to = memory_.get() + 2 * kBuffer;
    size_t n = 0;
    for (size_t i = 0; i < out_size_; ++i) {
      const uint8_t b = uint8_t(out_[i]);
      // Bytes below 0x80 are copied as they are; others copy three bytes and advance by the form's
      // real length.
      if (b < 0x80) {
        to[n++] = char(b);
      } else {
        std::memcpy(to + n, forms.bytes[b], 3);
        n += forms.len[b];
      }
    }
    file_.Write(to, n);
  }
  // Cleared under the lock before notifying, so Wait cannot miss the change.
  std::lock_guard lock(mutex_);
  in_flight_ = false;
  done_.notify_one();
}

// More than the buffer has room for: a piece at a time.
void OutputFile::PutLong(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBuffer) Drain();
    const size_t n = std::min(bytes.size(), kBuffer - used_);
    std::memcpy(buf_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputFile::Number(long long n) {
  char digits[24];
  int k = sizeof(digits);
  unsigned long long v = n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n;
  do {
    digits[--k] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) digits[--k] = '-';
  Put(std::string_view(digits + k, sizeof(digits) - k));
}

void OutputFile::Abandon() {
  Wait();
  used_ = 0;
  file_.Abandon();
}

bool OutputFile::Commit() {
  // Passing true stops a final CR from being held back, and the Wait makes the last piece reach
  // the file before it is committed.
  Drain(true);
  Wait();
  return file_.Commit() == State::kDone;
}

bool OutputFile::Erase() {
  Wait();
  // Buffered bytes are dropped without being written.
  used_ = 0;
  return file_.Erase() == State::kDone;
}

int OutputFile::Remove(std::string_view cp1254_name) { return AtomicFile::Remove(DiskName(cp1254_name)); }

}  // namespace kelimora
