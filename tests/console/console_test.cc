/*
 * Checks the screen model and key handling through ScriptedConsole, which is given its keys with
 * Type and TypeExtended and reads its screen back, so no terminal is involved. Each test builds
 * its own console, whose window is 80 by 25 cells with 1-based coordinates. Cells are read back
 * through the fixture helpers ScreenText and Bg, and attributes hold the background in the high
 * four bits and the colour in the low four.
 */
#include <gtest/gtest.h>

#include "console/scripted_console.h"
#include "tests/testing/fixture.h"

namespace kelimora {
namespace {

using fixture::Bg;
using fixture::Fg;
using fixture::ScreenText;

TEST(Screen, ClrScrFillsTheWindowWithTheCurrentAttribute) {
  ScriptedConsole con;
  con.TextColor(14);
  con.TextBackground(3);
  con.GotoXY(10, 10);
  // ClrScr after a move still sends the cursor home, as the checks on x and y below show.
  con.ClrScr();
  const Screen& s = con.screen();
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.at(x, y), (Cell{' ', 0x3E})) << x << "," << y;
  EXPECT_EQ(s.x(), 1);
  EXPECT_EQ(s.y(), 1);
}

TEST(Screen, ColoursKeepTheOtherHalfOfTheAttribute) {
  ScriptedConsole con;
  con.TextBackground(3);
  con.TextColor(4);
  EXPECT_EQ(con.screen().attr(), 0x34);
  // 9 lands as 1 in the high four bits (0x14), so only the low three bits of a background count.
  con.TextBackground(9);  // only 0-7 are backgrounds
  EXPECT_EQ(con.screen().attr(), 0x14);
}

TEST(Screen, GotoXYOutsideTheWindowIsIgnored) {
  ScriptedConsole con;
  con.GotoXY(5, 6);
  // Each pair has one coordinate outside 1 to 80 or 1 to 25, and the cursor stays at 5,6 every
  // time.
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, 200}}) {
    con.GotoXY(x, y);
    EXPECT_EQ(con.screen().x(), 5);
    EXPECT_EQ(con.screen().y(), 6);
  }
}

TEST(Screen, WriteWrapsAtTheRightEdgeAndScrollsBelowTheBottom) {
  ScriptedConsole con;
  con.GotoXY(79, 1);
  con.Write("abc");
  // From column 79 only "a" and "b" fit; "c" wraps to row 2, column 1, leaving the cursor at
  // column 2.
  EXPECT_EQ(ScreenText(con.screen(), 79, 1, 2), "ab");
  EXPECT_EQ(con.screen().at(1, 2).ch, 'c');
  EXPECT_EQ(con.screen().x(), 2);

  con.GotoXY(1, 1);
  con.Write("top");
  con.GotoXY(1, 25);
  con.WriteLine("bottom");  // the line end scrolls everything up one row
  EXPECT_EQ(ScreenText(con.screen(), 1, 24, 6), "bottom");
  EXPECT_EQ(ScreenText(con.screen(), 1, 25, 6), "      ");
  // "top" on row 1 scrolled away and row 2's "c" took its place.
  EXPECT_EQ(ScreenText(con.screen(), 1, 1, 3), "c  ");  // row 2 moved up
  EXPECT_EQ(con.screen().y(), 25);

  // The row that scrolling brings in is blank in the current colours, as
  // ClrScr and DelLine leave theirs.
  con.TextBackground(3);
  con.TextColor(4);
  con.GotoXY(80, 25);
  con.Write("x");  // the last cell: the cursor wraps and the window scrolls
  for (int x = 1; x <= 80; ++x) ASSERT_EQ(con.screen().at(x, 25).attr, 0x34) << x;
  // The written byte moves up with the scroll, to row 24.
  EXPECT_EQ(con.screen().at(80, 24).ch, 'x');
}

TEST(Screen, ControlBytes) {
  ScriptedConsole con;
  con.GotoXY(10, 5);
  con.Write("ab\x08X");  // backspace moves back; the next byte overwrites
  EXPECT_EQ(ScreenText(con.screen(), 10, 5, 3), "aX ");
  con.Write("\r");
  EXPECT_EQ(con.screen().x(), 1);
  EXPECT_EQ(con.screen().y(), 5);
  con.GotoXY(7, 5);
  con.Write("\n");  // line feed: down one row, same column
  EXPECT_EQ(con.screen().x(), 7);
  EXPECT_EQ(con.screen().y(), 6);
  con.Write("\x07");  // bell draws nothing
  EXPECT_EQ(con.screen().at(7, 6).ch, ' ');
  EXPECT_EQ(con.screen().x(), 7);
  con.GotoXY(1, 1);
  con.Write("\x08");  // backspace stops at column 1
  EXPECT_EQ(con.screen().x(), 1);
}

TEST(Screen, DelLineMovesTheRowsBelowUp) {
  ScriptedConsole con;
  con.TextBackground(3);
  for (int y = 14; y <= 18; ++y) {
    con.GotoXY(1, y);
    // Rows 14 to 18 get 'a' to 'e' in column 1, on background 3.
    con.Write(std::string(1, char('a' + y - 14)));
  }
  con.TextBackground(1);
  con.GotoXY(25, 15);
  // Deleting row 15 drops its 'b' and pulls 'c' to 'e' up one row, while the cursor keeps its
  // column.
  con.DelLine();
  EXPECT_EQ(con.screen().at(1, 14).ch, 'a');
  EXPECT_EQ(con.screen().at(1, 15).ch, 'c');
  EXPECT_EQ(con.screen().at(1, 17).ch, 'e');
  EXPECT_EQ(con.screen().at(1, 18).ch, ' ');
  EXPECT_EQ(Bg(con.screen(), 1, 25), 1);  // new bottom row, current attribute
  EXPECT_EQ(con.screen().x(), 25);
}

TEST(Keys, ReadKeyGivesExtendedKeysAsZeroAndCode) {
  ScriptedConsole con;
  con.Type("a");
  con.TypeExtended(72);
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_EQ(con.ReadKey(), 0);
  // An extended key comes out as two reads, 0 and then its code; once the keys run out, each read
  // gives kEndOfInput.
  EXPECT_EQ(con.ReadKey(), 72);
  EXPECT_EQ(con.ReadKey(), Console::kEndOfInput);
}

TEST(Keys, KeyPressedLeavesTheKeyWaiting) {
  ScriptedConsole con;
  con.Type("x");
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_TRUE(con.KeyPressed());
  // One key is still queued, so polling took nothing.
  EXPECT_EQ(con.keys_left(), 1u);
  EXPECT_EQ(con.ReadKey(), 'x');
  // The end of the key source counts as a key, so a poll loop ends.
  EXPECT_TRUE(con.KeyPressed());
}

TEST(Keys, DelayDoesNotTakeKeys) {
  ScriptedConsole con;
  con.Type("k");
  con.Delay(6000);
  // Delay only adds up the asked time; it neither waits nor reads a key.
  EXPECT_EQ(con.delayed_ms(), 6000);
  EXPECT_EQ(con.ReadKey(), 'k');
}

TEST(ReadText, EchoesEditsAndEndsAtEnter) {
  struct Case {
    const char* name;
    std::string typed;
    std::string result;
  };
  const Case cases[] = {
      {"plain", "deneme\r", "deneme"},
      {"backspace", "denx\x08me\r", "denme"},
      {"backspace on empty", "\x08\x08" "ab\r", "ab"},
      {"extended key dropped", std::string("a\0\x48" "b\r", 5), "ab"},
      {"control keys dropped", "a\x1b\x01" "b\r", "ab"},
      {"trailing blank kept", "deneme \r", "deneme "},
      {"end of input ends the line", "abc", "abc"},
      {"Turkish letters", "\xFEiir\r", "\xFEiir"},
  };
  for (const auto& c : cases) {
    ScriptedConsole con;
    con.GotoXY(25, 11);
    con.Type(c.typed);
    EXPECT_EQ(con.ReadText(), c.result) << c.name;
    // The trailing blank shows that backspaced bytes are wiped from the echo and not just skipped.
    EXPECT_EQ(ScreenText(con.screen(), 25, 11, int(c.result.size()) + 1), c.result + " ") << c.name;
    EXPECT_EQ(con.screen().x(), 1) << c.name;
    EXPECT_EQ(con.screen().y(), 12) << c.name;
  }
}

TEST(ReadText, TakesAtMost254Bytes) {
  ScriptedConsole con;
  con.GotoXY(1, 1);
  con.Type(std::string(300, 'q') + "\r");
  EXPECT_EQ(con.ReadText(), std::string(254, 'q'));
  // 254 bytes from column 1 take three full rows of 80 (240) and 14 more cells, ending at column
  // 14 of row 4.
  EXPECT_EQ(con.screen().at(14, 4).ch, 'q');   // 254 = 3 rows + 14
  EXPECT_EQ(con.screen().at(15, 4).ch, ' ');   // the rest not echoed
}

}  // namespace
}  // namespace kelimora
