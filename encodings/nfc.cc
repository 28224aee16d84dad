/*
 * Composes a short run of code points to NFC with utf8proc: the run is encoded to UTF-8,
 * decomposed, then recomposed, giving -1 when either step outgrows its room.
 */
#include "encodings/nfc.h"

#include <utf8proc.h>

namespace kelimora::nfc {

int Compose(const char32_t* in, int n, char32_t* out, int capacity) {
  const utf8proc_option_t options = utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
  // At most four UTF-8 bytes per code point, so the encoded run always fits.
  utf8proc_uint8_t utf8[4 * kRunCapacity];
  utf8proc_ssize_t len = 0;
  for (int i = 0; i < n && i < kRunCapacity; ++i) len += utf8proc_encode_char(utf8proc_int32_t(in[i]), utf8 + len);
  utf8proc_int32_t run[kRunCapacity];
  utf8proc_ssize_t m = utf8proc_decompose(utf8, len, run, kRunCapacity, options);
  // A decomposition longer than kRunCapacity, or a utf8proc error, gives -1 rather than a cut run.
  if (m < 0 || m > kRunCapacity) return -1;
  m = utf8proc_normalize_utf32(run, m, options);
  if (m < 0 || m > capacity) return -1;
  for (utf8proc_ssize_t i = 0; i < m; ++i) out[i] = char32_t(run[i]);
  return int(m);
}

}  // namespace kelimora::nfc
