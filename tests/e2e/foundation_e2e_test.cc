// The programs in a real terminal (tmux): the banner, keys typed during it,
// a run that ends at the not-found screen, and the terminal given back
// after the closing key and after Ctrl-C. Each run costs the banner's six
// seconds, so there are few of them; ctest runs them side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/tmux.h"

namespace kelimora::e2e {
namespace {

constexpr int kYellow = 93, kRed = 31, kCyanBg = 46;
constexpr const char* kPrompt = "Cikmak icin herhangi bir tusa basiniz.";
constexpr int kBannerMs = 5000;  // time to wait for the banner to appear

struct BannerCase {
  const char* name;
  const char* program;
  const char* title;
};

void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.program; }

class Banner : public testing::TestWithParam<BannerCase> {};

TEST_P(Banner, ShowsTheTitleYellowOnACyanScreen) {
  const BannerCase& c = GetParam();
  TmuxRun run(c.program);
  ASSERT_TRUE(run.WaitForText(25, 8, c.title, kBannerMs)) << run.Capture().Dump();
  ScreenShot s = run.Capture(/*every_cell=*/true);
  for (int x = 25; x < 25 + int(std::string_view(c.title).size()); ++x) {
    EXPECT_EQ(s.at(x, 8).fg, kYellow) << "column " << x;
    EXPECT_EQ(s.at(x, 8).bg, kCyanBg) << "column " << x;
  }
  for (int y = 1; y <= s.height(); ++y)
    for (int x = 1; x <= s.width(); ++x)
      ASSERT_EQ(s.at(x, y).bg, kCyanBg) << "cell " << x << "," << y << "\n" << s.Dump();
  for (int y : {10, 11, 12, 13, 14, 16}) EXPECT_NE(s.at(27, y).ch, " ") << "credit row " << y;
  EXPECT_NE(s.at(25, 18).ch, " ") << "last credit row";
  for (int y : {9, 15, 17})
    EXPECT_EQ(s.Text(1, y), std::string(size_t(s.width()), ' ')) << "row " << y;
  EXPECT_FALSE(run.State().cursor_visible);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, Banner,
    testing::Values(BannerCase{"Current", KELIMORA_BIN, "Kelimora 2.4.1"},
                    BannerCase{"Earlier", KELIMORA_21A_BIN, "Kelimora 2.1a"}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole road of a run with a name that does not exist, typed during
// the banner, in the two usual window heights.
class NotFoundRun : public testing::TestWithParam<int> {};

TEST_P(NotFoundRun, KeysFromTheBannerReachTheNameLineAndTheEndGivesTheTerminalBack) {
  const int height = GetParam();
  TmuxRun run(KELIMORA_BIN, 80, height);
  ASSERT_TRUE(run.WaitForText(25, 8, "Kelimora 2.4.1", kBannerMs)) << run.Capture().Dump();
  EXPECT_NE(run.Capture().Text(25, 18, 1), " ") << "the banner's last row fits";

  run.Type("yok-dosya");
  // Every picture from the typing to the end of the banner shows the
  // banner without the keys: they wait, unechoed, for the name line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    ScreenShot shot = run.Capture();
    if (shot.Text(25, 8, 14) != "Kelimora 2.4.1") break;
    EXPECT_EQ(shot.Dump().find("yok-dosya"), std::string::npos) << "keys typed during the banner are echoed";
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the banner did not end";
  }

  ASSERT_TRUE(run.WaitForText(25, 11, "Giris dosyasi: yok-dosya")) << run.Capture().Dump();
  TerminalState typing = run.State();
  EXPECT_TRUE(typing.cursor_visible);
  EXPECT_EQ(typing.cursor_x, 49);
  EXPECT_EQ(typing.cursor_y, 11);

  run.Press("Enter");
  ASSERT_TRUE(run.WaitForText(25, 21, kPrompt)) << run.Capture().Dump();
  ScreenShot s = run.Capture();
  EXPECT_EQ(s.Text(20, 8, 20), "Isleme baslanamiyor.");
  EXPECT_EQ(s.Text(20, 10, 34), "\"yok-dosya\" adli dosya bulunamadi.");
  for (auto [x, y] : {std::pair{20, 8}, {20, 10}, {25, 21}, {62, 21}}) {
    EXPECT_EQ(s.at(x, y).fg, kRed) << x << "," << y;
    EXPECT_EQ(s.at(x, y).bg, kCyanBg) << x << "," << y;
  }
  EXPECT_FALSE(run.State().cursor_visible);

  run.Press("x");
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectTerminalGivenBack(run);
}

INSTANTIATE_TEST_SUITE_P(Heights, NotFoundRun, testing::Values(25, 24),
                         [](const auto& info) { return "80x" + std::to_string(info.param); });

TEST(Interrupt, CtrlCDuringTheBannerEndsWith130AndGivesTheTerminalBack) {
  TmuxRun run(KELIMORA_BIN);
  ASSERT_TRUE(run.WaitForText(25, 8, "Kelimora 2.4.1", kBannerMs)) << run.Capture().Dump();
  run.Press("C-c");
  EXPECT_EQ(run.WaitForExit(3000), 130);
  ExpectTerminalGivenBack(run);
}

}  // namespace
}  // namespace kelimora::e2e
