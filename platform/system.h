// The few calls on the operating system that the platform folder's own
// logic (atomic files, large regions, work behind the writers) is built
// on, one realisation per system: platform/posix/ and platform/windows/.
// Only platform/ includes this header.
//
// Paths are as on disk (UTF-8). Error numbers are the C library's (errno
// values) on every system, so that the reasons told are the same words
// everywhere; a system's own codes are turned into the nearest of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelimora::sys {

// The characters that end a folder's part of a path.
#ifdef _WIN32
inline constexpr const char* kFolderSeparators = "/\\:";
#else
inline constexpr const char* kFolderSeparators = "/";
#endif

int ProcessId();
// Waits about a millisecond; safe in a signal handler.
void PauseBriefly();

// Makes a file that must not exist yet, for writing; the error number
// (EEXIST when the name is taken), 0 with fd set on success.
int CreateNew(const char* path, int& fd);
// Writes up to n bytes: how many, or -1 with `error` set.
long WriteSome(int fd, const char* p, size_t n, int& error);
// Asks the disk to start on bytes [from, from + n) of the file; only a
// request, which a system may ignore.
void StartWriteback(int fd, uint64_t from, uint64_t n);
// A second descriptor of the file at path, of its own, for a sync beside
// the writing (platform/write_behind.h); -1 when the system has none to
// give, and then the sync before the rename does all the work.
int OpenToSync(const char* path);
// Puts the file's bytes on disk; the error number.
int SyncFile(int fd);
// Puts the file's data on disk, its result not looked at.
void SyncData(int fd);
int CloseFile(int fd);
// Holds the file at path open across its replacement, so that freeing it
// can be left to another thread (CloseFile); -1 when there is none or the
// system frees it otherwise.
int HoldReplaced(const char* path);
// Gives the file `from` the name `to`, replacing a file of that name, on
// disk once this returns where the system can say so; the error number.
int Replace(const char* from, const char* to);
// Erases a file; the error number (ENOENT when there is none). Safe in a
// signal handler.
int Unlink(const char* path);
// Something (a file, a folder, a link) has this name.
bool Exists(const char* path);
// Puts a folder's entries on disk (after a rename or an erasing in it); the
// error number, 0 where the system has nothing more to do.
int SyncFolder(const std::string& folder);

// Address space for a large region, not backed yet; null when there is
// none.
void* Reserve(size_t bytes);
void Release(void* p, size_t bytes);
// Asks for huge pages in [p, p + bytes), where the system gives them.
void AskHugePages(void* p, size_t bytes);
// Backs [p, p + bytes) now; false when the system cannot back on request.
bool Back(void* p, size_t bytes);

}  // namespace kelimora::sys
