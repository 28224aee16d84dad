#include "earlier/codec_table.h"

namespace kelimora {

constexpr CodecTable kEarlierTable{std::array<CodecTable::Row, 10>{{
    {'+', "@yyy"},
    {'-', "@zzz"},
    {231, "czzz"},  // ç
    {233, "ezzz"},  // é
    {240, "gzzz"},  // ğ
    {253, "hzzz"},  // ı
    {241, "nzzz"},  // ñ
    {246, "ozzz"},  // ö
    {254, "szzz"},  // ş
    {252, "uzzz"},  // ü
}}};

}  // namespace kelimora
