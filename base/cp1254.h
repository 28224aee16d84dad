// Windows-1254, the code page of every text the programs read, store and
// write, and its way to and from UTF-8, the code page of the terminal and
// of file names on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelimora::cp1254 {

// The character a byte stands for (U+FFFD for the five unassigned bytes).
char32_t ToUnicode(uint8_t byte);
// The byte for a character, or -1 when the code page has none.
int FromUnicode(char32_t c);
// Appends the UTF-8 form of one byte's character.
void AppendUtf8(std::string& out, uint8_t byte);
// The UTF-8 form of every byte's character, for turning text into UTF-8
// a buffer at a time: len[b] bytes (at most three) in bytes[b].
struct Utf8Forms {
  uint8_t len[256];
  char bytes[256][3];
};
const Utf8Forms& Utf8FormsOfBytes();
// Whole strings, for file names and tests.
std::string ToUtf8(std::string_view bytes);
// Characters outside the code page are dropped; malformed UTF-8 bytes are
// taken as Windows-1254 bytes of their own.
std::string FromUtf8(std::string_view utf8);

}  // namespace kelimora::cp1254
