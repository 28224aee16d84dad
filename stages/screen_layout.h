// Colours, places and texts that several stages draw with.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelimora {

enum Colour : int { kBlue = 1, kCyan = 3, kRed = 4, kYellow = 14, kWhite = 15 };

constexpr int kStageLineX = 25, kStageLineY = 15;
constexpr int kBarX = 16, kBarY = 17;
constexpr int kBarCells = 49;
constexpr int kLastCell = kBarCells - 1;  // M is capped here
constexpr uint8_t kBarCell = 223;
constexpr int kPromptX = 25, kPromptY = 21;

constexpr std::string_view kDoneText = "Islem bitti.";

// The places of the dialogue's screens. Most write from one column.
constexpr int kTextX = 25;
constexpr int kBannerTitleY = 8;
constexpr int kTitleY = 9;        // the information screen's title
constexpr int kNamePromptY = 11;  // "Giris dosyasi:", asked and shown
constexpr int kOutputNameY = 12;  // "Cikis dosyasi:"
constexpr int kEncodingY = 13;    // "Kodlama: UTF-8, harfler korunuyor", on a free row
constexpr int kQuestionX = 10, kQuestionY = 11;  // the count question
// The screen of a file not found: headline, name, and the advice.
constexpr int kNotFoundX = 20, kNotFoundY = 8, kNotFoundNameY = 10, kAdviceY = 12;
// The screen of a text with no record: headline, name and the line after.
constexpr int kNoRecordY = 12, kNoRecordNameY = 14, kNoRecordLineY = 15;

}  // namespace kelimora
