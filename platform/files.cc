/*
 * Turns a typed Windows-1254 name into its UTF-8 disk name and opens it as the run's input,
 * sorting a failure into the cases the dialogue tells apart. A descriptor and size come back only
 * for a plain file; anything else that opens is closed again and refused.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/cp1254.h"

namespace kelimora {

std::string DiskName(std::string_view cp1254_name) { return cp1254::ToUtf8(cp1254_name); }

namespace {

bool FolderExists(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;  // the current folder
  // A path such as "/a" has the root as its folder, so a slash at 0 keeps "/" rather than an empty
  // name.
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int OpenInput(std::string_view cp1254_name, int& fd, long long& size, int* error) {
  fd = -1;
  size = -1;
  if (error != nullptr) *error = 0;
  std::string path = DiskName(cp1254_name);
  // Not blocking on open, so a FIFO without a writer cannot hang the run;
  // anything but a plain file is then refused.
  int f = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (f < 0) {
    if (error != nullptr) *error = errno;
    switch (errno) {
      case ENOENT:
        // ENOENT alone cannot tell which part is missing: "docs/x.txt" gives kNoSuchFile (2) when
        // docs is a folder, kNoSuchFolder (3) when it is not.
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
  const bool stated = ::fstat(f, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    // A folder reports EISDIR; a device or FIFO that opened reports 0.
    if (error != nullptr) *error = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    ::close(f);
    return kAccessDenied;
  }
  ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
  fd = f;
  size = st.st_size;
  return kOpened;
}

}  // namespace kelimora
