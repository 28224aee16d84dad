// References in natural form: byte order of the forms is the order of the
// numbers, and a form reads back as the reference was written, also where
// a count takes more than one byte and where a list slot cut the form.
#include "base/natural_refs.h"

#include <gtest/gtest.h>

#include <string>

namespace kelimora {
namespace {

std::string Form(const std::string& ref) {
  char out[600];
  return std::string(out, size_t(natural::Encode(ref, out, sizeof(out))));
}

std::string Back(const std::string& form) {
  char out[600];
  return std::string(out, size_t(natural::Decode(form, out, sizeof(out))));
}

TEST(NaturalRefs, FormsSortAsNumbersAndReadBack) {
  // In the order the forms must take; the last ones need counts of more
  // than one byte (15 digits and more, 15 leading zeros and more).
  const std::string ordered[] = {
      "(1)", ".5", "/2", "0", "00", "1", "01", "001", "1a", "01a", "1b", "2", "4", "8", "12/3", "12/03", "012/3",
      "12/10", "15", "15a", "15b",
      "16", "36", "99", "100", "0100", "999999999999999", "1234567890123456",
      "000000000000000000001234567890123456", "1234567890123456a", "12345678901234567", "a", "a2", "a10",
      "b"};
  std::string before;
  for (const std::string& ref : ordered) {
    SCOPED_TRACE(ref);
    const std::string form = Form(ref);
    EXPECT_EQ(Back(form), ref);
    char out[600];
    size_t zeros = 0;
    while (ref.size() - zeros > 1 && ref[zeros] == '0') ++zeros;
    EXPECT_EQ(natural::Shown(form, out, sizeof(out)), ref.substr(zeros)) << "shown without leading zeros";
    if (!before.empty()) {
      EXPECT_LT(Form(before), form) << before;
    }
    before = ref;
  }
}

TEST(NaturalRefs, LineNumbersAreTheFormsOfTheirDigits) {
  for (long long n : {1LL, 9LL, 10LL, 12345LL, 999999999999999LL, 1000000000000000LL}) {
    char out[32];
    const std::string form(out, size_t(natural::EncodeNumber(n, out)));
    EXPECT_EQ(form, Form(std::to_string(n)));
    EXPECT_EQ(Back(form), std::to_string(n));
  }
}

TEST(NaturalRefs, AFormCutAnywhereReadsBackAsMuchAsItHolds) {
  const std::string ref = "12/0000000000000000034a5";
  const std::string form = Form(ref);
  for (size_t cut = 0; cut <= form.size(); ++cut) {
    const std::string back = Back(form.substr(0, cut));
    EXPECT_LE(back.size(), ref.size()) << cut;
  }
  char small[6];
  EXPECT_EQ(std::string(small, size_t(natural::Encode(ref, small, sizeof(small)))), form.substr(0, 6));
}

}  // namespace
}  // namespace kelimora
