// Colours, places and texts that several stages draw with.
#pragma once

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

}  // namespace kelimora
