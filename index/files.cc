/*
 * Opens input files named in Windows-1254 by turning the name into UTF-8 for the disk, and sorts a
 * failed open into no such file, no such folder or access denied. OpenInput leaves fd at -1 unless
 * it returns kOpened. InputSize gives -1 for anything but a plain file.
 */
#include "index/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/cp1254.h"

namespace kelimora {

std::string DiskName(std::string_view cp1254_name) { return cp1254::ToUtf8(cp1254_name); }

namespace {

bool FolderExists(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;  // the current folder
  // Only the part before the last slash is checked: "a/b.txt" checks "a", and "/x" checks "/".
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int OpenInput(std::string_view cp1254_name, int& fd) {
  fd = -1;
  std::string path = DiskName(cp1254_name);
  // Not blocking on open, so a FIFO without a writer cannot hang the run;
  // anything but a plain file is then refused.
  int f = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (f < 0) {
    switch (errno) {
      case ENOENT:
        // A missing name counts as a missing file only when its folder exists.
        return FolderExists(path) ? kNoSuchFile : kNoSuchFolder;
      case ENOTDIR:
      case ENAMETOOLONG:
      case ELOOP:
        return kNoSuchFolder;
      default:
        return kAccessDenied;
    }
  }
  struct stat st;
  if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    return kAccessDenied;
  }
  ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
  fd = f;
  return kOpened;
}

long long InputSize(std::string_view cp1254_name) {
  struct stat st;
  std::string path = DiskName(cp1254_name);
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

}  // namespace kelimora
