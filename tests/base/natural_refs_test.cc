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
      "(1)", ".5", "/2", "0", "1", "1a", "1b", "2", "4", "8", "12/3", "12/03", "12/003", "12/3a", "12/10", "15",
      "15a", "15b", "16", "36", "99", "100", "999999999999999", "1234567890123456",
      "1234567890123456a", "12345678901234567", "a", "a2", "a02", "a10", "a000000000000000000001234567890123456",
      "b"};
  std::string before;
  for (const std::string& ref : ordered) {
    SCOPED_TRACE(ref);
    const std::string form = Form(ref);
    EXPECT_EQ(Back(form), ref);
    char out[600];
    EXPECT_EQ(natural::Shown(form, out, sizeof(out)), ref);
    if (!before.empty()) {
      EXPECT_LT(Form(before), form) << before;
    }
    before = ref;
  }
}

// The zeros that lead a reference are not shown in the index: they are
// not kept, and a zero-padded number is no longer in its form.
TEST(NaturalRefs, TheZerosThatLeadAReferenceGo) {
  const struct {
    std::string ref, back, shown;
  } cases[] = {
      {"007", "7", "7"}, {"0000123", "123", "123"}, {"000", "0", "0"}, {"00a", "0a", "a"}, {"012/03", "12/03", "12/03"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    const std::string form = Form(c.ref);
    EXPECT_EQ(Back(form), c.back);
    char out[600];
    EXPECT_EQ(natural::Shown(form, out, sizeof(out)), c.shown);
  }
  EXPECT_EQ(Form("007"), Form("7"));
  EXPECT_EQ(Form("0000123").size(), 4u);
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
