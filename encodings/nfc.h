// The composition (NFC) of a short run of code points, for the decoders.
#pragma once

namespace kelimora::nfc {

// The longest run of code points a composition takes or gives: a starter,
// its marks, each decomposed into at most four.
inline constexpr int kRunCapacity = 4 * 32;

// NFC of the n code points at in, into out (room for capacity); how many
// it gave, or -1 when they would not fit.
int Compose(const char32_t* in, int n, char32_t* out, int capacity);

}  // namespace kelimora::nfc
