// kelimora-win-probe: a small Windows program that proves the chain the
// Windows programs are built with, before they are: the MinGW-w64 cross
// compiler, static libstdc++/libgcc/winpthreads (std::thread), utf8proc
// built for Windows, the wide-character entry point and file API, and the
// console's UTF-8 output code page.
//
//   kelimora-win-probe            the fixed report below, and the file
//                                 "Öykü ve şiir.txt" in the current folder
//   kelimora-win-probe --console  what the standard handles are, then what
//                                 comes in on standard input: console key
//                                 events up to "q", or the bytes of a pipe
//   kelimora-win-probe --hold F   holds file F open, sharing nothing with
//                                 other programs (as an editor may), says
//                                 "held", and lets go when standard input
//                                 ends
//
// Everything is written as UTF-8 bytes with WriteFile, the way the
// programs write their statistics.
#include <windows.h>

#include <utf8proc.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

namespace {

void Out(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

std::string Utf8(std::wstring_view wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(std::string_view utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// NFC through utf8proc: "s" + COMBINING CEDILLA becomes "ş".
std::string Composed(std::string_view utf8) {
  utf8proc_uint8_t* result = nullptr;
  utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &result,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) return std::string("error: ") + utf8proc_errmsg(n);
  std::string out(reinterpret_cast<char*>(result), static_cast<size_t>(n));
  free(result);
  return out;
}

// Writes the file through the wide API, then finds it back by listing
// the folder, so both directions of the name's conversion are shown.
std::string TurkishFileName() {
  const std::string name = "Öykü ve şiir.txt";
  const std::string content = "Öykü ve şiir\r\n";
  HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create, error " + std::to_string(GetLastError());
  DWORD written = 0;
  BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != content.size()) return "cannot write";

  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"*ve*.txt", &found);
  if (search == INVALID_HANDLE_VALUE) return "not found back";
  FindClose(search);
  return Utf8(found.cFileName) + ", " + std::to_string(found.nFileSizeLow) + " bytes";
}

const char* HandleKind(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return "none";
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) return "console";
  switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_DISK: return "file";
    case FILE_TYPE_CHAR: return "character device";
    default: return "unknown";
  }
}

int Report() {
  Out("utf8proc " + std::string(utf8proc_version()) + "\r\n");
  Out("nfc: " + Composed("s\xCC\xA7iir") + "\r\n");
  int from_thread = 0;
  std::thread worker([&from_thread] { from_thread = 42; });
  worker.join();
  Out("thread: " + std::to_string(from_thread) + "\r\n");
  Out("file: " + TurkishFileName() + "\r\n");
  Out("output code page: " + std::to_string(GetConsoleOutputCP()) + "\r\n");
  return 0;
}

void EchoConsoleKeys(HANDLE in) {
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(in, &record, 1, &n) || n == 0) return;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    wchar_t ch = key.uChar.UnicodeChar;
    char line[96];
    std::snprintf(line, sizeof line, "key: vk %u char U+%04X", key.wVirtualKeyCode,
                  static_cast<unsigned>(ch));
    std::string text = line;
    if (ch >= 0x20) text.append(" ").append(Utf8(std::wstring_view(&ch, 1)));
    text += "\r\n";
    Out(text);
    if (ch == L'q') return;
  }
}

void EchoPipedBytes(HANDLE in) {
  std::string all;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) all.append(buffer, n);
  Out("read " + std::to_string(all.size()) + " bytes: " + all + "\r\n");
}

int Console() {
  Out(std::string("stdin: ") + HandleKind(STD_INPUT_HANDLE) + "\r\n");
  Out(std::string("stdout: ") + HandleKind(STD_OUTPUT_HANDLE) + "\r\n");
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    BOOL vt = SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    Out(std::string("virtual terminal output: ") + (vt ? "yes" : "no") + "\r\n");
    // Whether escape sequences reach the screen as what they mean: the
    // next text should stand at row 20, column 10, white on blue.
    if (vt) Out("\x1b[s\x1b[20;10H\x1b[37;44mrow 20 column 10\x1b[0m\x1b[u");
  }
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (GetConsoleMode(in, &mode)) {
    SetConsoleMode(in, ENABLE_EXTENDED_FLAGS);  // raw keys: no line editing, no echo
    EchoConsoleKeys(in);
  } else {
    EchoPipedBytes(in);
  }
  return 0;
}

int Hold(const wchar_t* name) {
  HANDLE f = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    Out("cannot hold: error " + std::to_string(GetLastError()) + "\r\n");
    return 1;
  }
  Out("held\r\n");
  char buf[256];
  DWORD n = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &n, nullptr) && n > 0) {
  }
  CloseHandle(f);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  if (argc == 2 && std::wstring_view(argv[1]) == L"--console") return Console();
  if (argc == 3 && std::wstring_view(argv[1]) == L"--hold") return Hold(argv[2]);
  if (argc != 1) {
    Out("usage: kelimora-win-probe [--console | --hold FILE]\r\n");
    return 2;
  }
  return Report();
}
