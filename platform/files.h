// Files and folders by the typed names, and the few calls on standard
// streams the programs make. Names are held as Windows-1254 bytes, as
// typed and shown; on disk they are UTF-8 (on Windows, the UTF-16 of
// that UTF-8, through the wide-character calls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelimora {

std::string DiskName(std::string_view cp1254_name);

// What came of opening the input, as the dialogue tells the cases apart
// (the numbers are the ones its result flag HATA holds).
enum OpenResult : int {
  kOpened = 0,
  kNoSuchFile = 2,     // no such file in an existing folder
  kNoSuchFolder = 3,   // a folder part is missing or is not a folder
  kAccessDenied = 5,   // refused, or not a plain file (a folder, a device)
};

// An input file open for reading; closes itself.
class InputFile {
 public:
  InputFile() = default;
  // Takes the descriptor over (tests open files themselves).
  explicit InputFile(int fd) : fd_(fd) {}
  ~InputFile() { Close(); }
  InputFile(InputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  InputFile& operator=(InputFile&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Reads up to n bytes from where the file stands: how many, 0 at its
  // end, -1 when reading failed (error gets the system's error number).
  long Read(void* buf, size_t n, int& error) const;
  // The same from byte `offset` on, leaving where the file stands alone.
  long ReadAt(void* buf, size_t n, long long offset, int& error) const;
  // Back to the first byte; the error number, 0 on success.
  int Rewind() const;
  // The size in bytes of a plain file, -1 for anything else.
  long long PlainSize() const;
  void Close();

 private:
  int fd_ = -1;
};

// Opens the named text for reading; when the result is kOpened, file is
// open, and size is the size in bytes of the file that was opened (not of
// whatever the name leads to a moment later). Otherwise size is -1, and
// error, when given, gets the system's error number (0 for a file that
// opened but is not a plain file).
int OpenInput(std::string_view cp1254_name, InputFile& file, long long& size, int* error = nullptr);

// Makes the folder of this path (on disk); the error number, 0 when it
// was made or was there already.
int MakeFolder(const std::string& path);
// The names in a folder (without "." and ".."); false when it cannot be
// read.
bool ListFolder(const std::string& path, std::vector<std::string>& names);
// Erases a file; the error number, 0 when it is gone or was not there.
int RemoveFile(const std::string& path);
// Erases a folder if nothing is left in it.
void RemoveFolderIfEmpty(const std::string& path);

// The standard streams the programs write to directly.
enum StandardStream : int { kStandardOutput = 1, kStandardError = 2 };
bool IsTerminal(int stream);
// Writes all of p to the stream, going on after interruptions; false when
// the stream refused the rest. Safe in a signal handler.
bool WriteAll(int stream, const char* p, size_t n);

// Milliseconds of a clock that never goes back.
int64_t NowMs();

// The program's arguments in UTF-8: argv as it is, except on Windows,
// whose programs get them in the code page of the moment; there they are
// taken from the command line as Windows holds it (UTF-16), so that a
// Turkish file name arrives whatever the code page. argc is set; the
// strings live to the end of the process.
char** Utf8Arguments(int& argc, char** argv);

}  // namespace kelimora
