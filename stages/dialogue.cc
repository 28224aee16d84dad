#include "stages/dialogue.h"

#include <memory>

#include "base/texts.h"
#include "encodings/encoding.h"
#include "platform/files.h"
#include "stages/progress.h"
#include "stages/screen_layout.h"
#include "text/text_reader.h"

namespace kelimora {
namespace {

constexpr std::string_view kNamePrompt = "Giris dosyasi: ";
constexpr std::string_view kOutputLabel = "Cikis dosyasi: ";
constexpr std::string_view kUtf8Line = "Kodlama: UTF-8";
constexpr std::string_view kKeptLettersNote = ", harfler korunuyor";  // after kUtf8Line
constexpr std::string_view kCountQuestion =
    "Her madde basindan sonra kac defa gectigi yazilsin mi? (E/H)";

// The start of both error screens: red on the cleared window, a headline,
// and the typed name in double quotes followed by what became of it.
void ShowError(Console& con, const RunState& run, int x, int y, std::string_view headline, int name_y,
               std::string_view after_name) {
  con.TextColor(kRed);
  con.ClrScr();
  con.GotoXY(x, y);
  con.Write(headline);
  con.GotoXY(x, name_y);
  con.Write('"');
  con.Write(run.DOSAD.view());
  con.Write('"');
  con.WriteLine(after_name);
}

void ShowNotFound(Console& con, const RunState& run) {
  ShowError(con, run, kNotFoundX, kNotFoundY, "Isleme baslanamiyor.", kNotFoundNameY, " adli dosya bulunamadi.");
  constexpr std::string_view kAdvice[] = {
      "Oneri:",
      "1. Dosya adinda Turkceye ozgu harfleri kullanmayiniz.",
      "2. Dosyayi duz metin olarak kaydediniz.",
      "3. Dosyayi programin bulundugu klasore tasiyiniz.",
      "4. Dosya adini dogru yaziniz.",
  };
  int row = kAdviceY;
  for (std::string_view line : kAdvice) {
    con.GotoXY(kNotFoundX, row++);
    con.WriteLine(line);
  }
}

// The count question and its key loop (YINEGEL): only E, e, H and h
// answer; every other key, arrow codes included, is dropped unechoed.
// Returns false when the key source ended before an answer came.
bool AskCount(Console& con, RunState& run) {
  con.ClrScr();
  con.GotoXY(kQuestionX, kQuestionY);
  con.Write(kCountQuestion);
  for (;;) {  // YINEGEL
    int SAYAC = con.ReadKey();
    if (SAYAC == Console::kEndOfInput) return false;
    if (SAYAC == 'E' || SAYAC == 'e') {
      run.SAYIM = 1;
      return true;
    }
    if (SAYAC == 'H' || SAYAC == 'h') {
      run.SAYIM = 0;
      return true;
    }
  }
}

void ShowInformation(Console& con, RunState& run, const Edition& edition) {
  if (edition.asks_count) con.ClrScr();
  con.GotoXY(kTextX, kTitleY);
  con.Write(edition.title);
  if (edition.asks_count) {
    con.GotoXY(kTextX, kNamePromptY);
    con.Write(kNamePrompt);
    con.Write(run.DOSAD.view());
  }
  con.GotoXY(kTextX, kOutputNameY);
  con.Write(kOutputLabel);
  con.Write(run.DOSAD.view());
  con.Write(texts::kIndexTitle);
  if (run.encoding == Encoding::kUtf8) {
    con.GotoXY(kTextX, kEncodingY);
    con.Write(kUtf8Line);
    if (run.keep_letters) con.Write(kKeptLettersNote);
  }
  run.bar.SAHA.clear();
  for (int i = 0; i < kBarCells; ++i) run.bar.SAHA.push_back(char(kBarCell));
  DrawBar(con, run);
  con.GotoXY(kStageLineX, kStageLineY);
  con.Write("1/3: Okunuyor...");
  con.TextColor(kBlue);
}

void ShowNoRecord(Console& con, const RunState& run) {
  ShowError(con, run, kTextX, kNoRecordY, "Isleme devam edilemiyor.", kNoRecordNameY, " adli dosyada,");
  con.GotoXY(kTextX, kNoRecordLineY);
  con.WriteLine("dizin icin uygun kayit bulunamadi.");
}

}  // namespace

void AYRISTIRMA(Console& con, RunState& run, const Edition& edition) {
  con.ClrScr();
  con.CursorOn();
  con.GotoXY(kTextX, kNamePromptY);
  con.Write(kNamePrompt);
  run.DOSAD.assign(con.ReadText());
  con.CursorOff();

  Str name = run.DOSAD;  // the input file: DOSAD + ".txt", as a short string
  name.append(".txt");
  InputFile DOSYA;
  long long BUYUK = -1;  // the size of the file opened, when it was
  run.HATA = int16_t(OpenInput(name.view(), DOSYA, BUYUK));
  if (run.HATA == kInputNotFound) {
    ShowNotFound(con, run);
    return;
  }
  // A folder part missing or a file refused goes on as an empty text: it
  // gives no record, and the run ends on the no-record screen.
  if (edition.asks_count && !AskCount(con, run)) {
    run.input_ended = true;
    return;
  }
  // A UTF-8 text keeps its letters as written; a Windows-1254 text is read
  // as ever.
  const Encoding encoding = DetectEncoding(DOSYA);
  run.TakeEncoding(encoding, encoding == Encoding::kUtf8 && !run.fold_utf8_letters);
  ShowInformation(con, run, edition);

  auto reader = std::make_unique<TextReader>(DOSYA, run.decoder.get());
  edition.read(con, run, *reader, BUYUK);

  DrawBar(con, run);
  if (run.N == 0) {
    ShowNoRecord(con, run);
    run.HATA = kNoRecord;
  }
}

}  // namespace kelimora
