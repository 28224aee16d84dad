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

// What did not go as a plain run goes, between "Islem bitti." on row 17
// and the closing prompt on row 21: the notices from row 18 on, one row
// each, and the warning of outputs that could not be written, in red, on
// row 19 and into row 20 when there is room (so that nothing overlaps
// and nothing reaches the bottom row, which would scroll the screen). A
// text that does not fit its rows is cut and ends in "...". The last cell
// of a row is never written, as that would move the cursor on.
void ShowEndNotices(Console& con, const RunState& run) {
  const int width = con.screen().width();
  auto fit = [&](std::string text, int rows) {
    const size_t room = size_t(std::max(0, width - kPromptX + 1) + (rows - 1) * width - 1);
    if (text.size() > room) text = text.substr(0, room >= 3 ? room - 3 : 0) + "...";
    return text;
  };
  const std::vector<std::string> notices = Notices(run);
  const bool failures = !run.failed_files.empty();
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
    std::string text = "Yazilamayan dosya: ";
    for (size_t i = 0; i < run.failed_files.size(); ++i) {
      if (i > 0) text += ", ";
      text += run.failed_files[i];
    }
    row = std::max(row, 19);
    con.TextColor(kRed);
    con.GotoXY(kPromptX, row);
    con.Write(fit(text, last_row - row + 1));
  }
}

}  // namespace

void TakeEncoding(RunState& run, Encoding encoding) {
  run.encoding = encoding;
  if (encoding == Encoding::kUtf8) run.decoder = std::make_unique<Utf8Decoder>();
  OutputFile::WriteTextAsUtf8(encoding == Encoding::kUtf8);
}

void AfterWriting(RunState& run) { WriteCharacterReport(run); }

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
    AfterWriting(run);
  }
  ShowEndNotices(con, run);
  con.GotoXY(kPromptX, kPromptY);
  con.Write(edition.closing_prompt);
  while (!con.KeyPressed()) con.WaitKey();
  return run.failed_files.empty() ? 0 : 1;
}

}  // namespace kelimora
