#include "index/pipeline.h"

#include <algorithm>
#include <string>

#include "index/dialogue.h"
#include "index/screen_layout.h"
#include "index/sorter.h"

namespace kelimora {
namespace {

struct BannerLine {
  int x, y;
  std::string_view text;
};

// Both editions show the same credit lines under their own title.
constexpr BannerLine kCredits[] = {
    {27, 10, "Turkce metinler icin kelime dizini"},
    {27, 11, "Girdi: Windows-1254 duz metin (.txt)"},
    {27, 12, "Sira: genisletilmis Turk alfabesi"},
    {27, 13, "Her satir bir yer numarasiyla baslar"},
    {27, 14, "Kelimeler ekleriyle, yerleriyle dizilir"},
    {27, 16, "Kelimora gelistiricileri"},
    {25, 18, "Lutfen bekleyiniz..."},
};

constexpr int kBannerPauseMs = 6000;

// The warning of a run whose output could not all be written: red, between
// "Islem bitti." and the closing prompt. It runs on from row 19 into row 20
// at most: names of up to 255 bytes would otherwise reach the bottom row
// and scroll the whole screen, so a longer list is cut and ends in "...".
void ShowWriteFailures(Console& con, const RunState& run) {
  std::string text = "Yazilamayan dosya: ";
  for (size_t i = 0; i < run.failed_files.size(); ++i) {
    if (i > 0) text += ", ";
    text += run.failed_files[i];
  }
  // Row 19 from the prompt's column, and row 20 but for its last cell,
  // whose writing would move the cursor on.
  const int width = con.screen().width();
  const size_t room = size_t(std::max(0, width - kPromptX + 1) + width - 1);
  if (text.size() > room) text = text.substr(0, room - 3) + "...";
  con.TextColor(kRed);
  con.GotoXY(kPromptX, 19);
  con.Write(text);
}

}  // namespace

void GIRIS(Console& con, const Edition& edition) {
  con.CursorOff();
  con.TextColor(kYellow);
  con.TextBackground(kCyan);
  con.ClrScr();
  con.GotoXY(25, 8);
  con.WriteLine(edition.title);
  for (const BannerLine& line : kCredits) {
    con.GotoXY(line.x, line.y);
    if (&line == &kCredits[std::size(kCredits) - 1]) {
      con.Write(line.text);
    } else {
      con.WriteLine(line.text);
    }
  }
  con.Delay(kBannerPauseMs);
}

int RunProgram(Console& con, RunState& run, const Edition& edition) {
  GIRIS(con, edition);
  AYRISTIRMA(con, run, edition);
  if (run.input_ended) return 1;
  if (run.HATA == 0) {
    SIRALAMA(con, run, run.B, 1, run.N);
    edition.write(con, run);
  }
  if (!run.failed_files.empty()) ShowWriteFailures(con, run);
  con.GotoXY(kPromptX, kPromptY);
  con.Write(edition.closing_prompt);
  while (!con.KeyPressed()) con.WaitKey();
  return run.failed_files.empty() ? 0 : 1;
}

}  // namespace kelimora
