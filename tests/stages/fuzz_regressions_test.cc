// Inputs on which the fuzz targets found faults, kept as tests so that the
// sanitizer build keeps checking them.
#include <gtest/gtest.h>

#include <string>

#include "base/codec.h"

namespace kelimora {
namespace {

// AYAR3 once cut the leading zeros by assigning the string a view of its
// own tail: overlapping bytes copied with memcpy, which AddressSanitizer
// reports and which may scramble the reference.
TEST(FuzzRegressions, LeadingZerosGoFromAReferenceInPlace) {
  const std::pair<std::string, std::string> cases[] = {
      {"0&7", "&7"}, {"012", "12"}, {"0001234567", "1234567"}, {std::string(254, '0') + "9", "9"},
  };
  for (const auto& [reference, want] : cases) {
    Str s;
    s.assign(reference);
    AYAR3(s);
    EXPECT_EQ(s.view(), want) << reference;
  }
}

}  // namespace
}  // namespace kelimora
