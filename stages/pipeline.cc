#include "stages/pipeline.h"

#include <algorithm>
#include <string>
#include <vector>

#include "stages/character_report.h"
#include "stages/dialogue.h"
#include "output/output_file.h"
#include "stages/screen_layout.h"
#include "stages/sorter.h"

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

// The notices of a complete run, one line each, in a colour of their own
// (not red: nothing failed): the text was cut at the list's capacity;
// characters of a UTF-8 text were folded or dropped.
std::vector<std::string> Notices(const RunState& run) {
  std::vector<std::string> lines;
  if (run.cut) {
    lines.push_back("Kesildi: " + std::to_string(run.N) + " kelime, son okunan satir " +
                    std::to_string(run.cut_line));
  }
  if (std::string characters = CharacterNotice(run); !characters.empty()) lines.push_back(characters);
  return lines;
}

// "Yazilamayan dosya: " and the names of the files, as many as fit in
// `room` cells with " ve N dosya daha" after them for the rest. The first
// name is always there; a text still too long is cut and ends in "...".
std::string FailureNotice(const std::vector<std::string>& names, size_t room) {
  auto more = [&](size_t left) { return left > 0 ? " ve " + std::to_string(left) + " dosya daha" : std::string(); };
  std::string text = "Yazilamayan dosya: ";
  size_t shown = 0;
  for (; shown < names.size(); ++shown) {
    std::string next = text + (shown > 0 ? ", " : "") + names[shown];
    if (shown > 0 && next.size() + more(names.size() - shown - 1).size() > room) break;
    text = std::move(next);
  }
  text += more(names.size() - shown);
  if (text.size() > room) text = text.substr(0, room >= 3 ? room - 3 : 0) + "...";
  return text;
}

// What did not go as a plain run goes, between "Islem bitti." on row 17
// and the closing prompt on row 21: the notices from row 18 on, one row
// each, and the warning of outputs that could not be written, in red, on
// row 19 and into row 20 when there is room (so that nothing overlaps
// and nothing reaches the bottom row, which would scroll the screen). A
// text that does not fit its rows is cut and ends in "...". The last cell
// of a row is never written, as that would move the cursor on.
void ShowEndNotices(Console& con, const RunState& run) {
  const int width = con.screen().width();
  // The cells from the prompt's column on, over `rows` rows, but the last.
  auto RoomOf = [&](int rows) { return size_t(std::max(0, width - kPromptX + 1) + (rows - 1) * width - 1); };
  auto fit = [&](std::string text, int rows) {
    const size_t room = RoomOf(rows);
    if (text.size() > room) text = text.substr(0, room >= 3 ? room - 3 : 0) + "...";
    return text;
  };
  const std::vector<std::string> notices = Notices(run);
  const bool failures = !run.failed.empty();
  const int last_row = kPromptY - 1;
  int row = 18;
  if (!notices.empty()) {
    const int colour = con.screen().attr() & 0x0F;
    con.TextColor(kWhite);
    for (const std::string& notice : notices) {
      con.GotoXY(kPromptX, row++);
      con.Write(fit(notice, 1));
    }
    con.TextColor(colour);
  }
  if (failures) {
    row = std::max(row, 19);
    const int rows = last_row - row + 1;
    con.TextColor(kRed);
    con.GotoXY(kPromptX, row);
    con.Write(FailureNotice(run.failed.names(), RoomOf(rows)));
  }
}

}  // namespace

void AfterWriting(RunState& run) { WriteCharacterReport(run); }

void GIRIS(Console& con, const Edition& edition) {
  con.CursorOff();
  con.TextColor(kYellow);
  con.TextBackground(kCyan);
  con.ClrScr();
  con.GotoXY(kTextX, kBannerTitleY);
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
  if (run.HATA == kGoOn) {
    SIRALAMA(con, run, run.B, 1, run.N);
    edition.write(con, run);
    AfterWriting(run);
  }
  ShowEndNotices(con, run);
  con.GotoXY(kPromptX, kPromptY);
  con.Write(edition.closing_prompt);
  while (!con.KeyPressed()) con.WaitKey();
  return run.failed.empty() ? 0 : 1;
}

}  // namespace kelimora
