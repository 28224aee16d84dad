/*
 * Runs the benchmark's processes: a temporary folder, work forked into a child that sends its
 * doubles back through a pipe, and shell commands timed from outside with wait4. Four globals are
 * shared: g_folder is the folder to remove, g_interrupted is set by the handler, g_child is the
 * child being waited for, and g_failures counts failed runs. MakeFolder comes first, because it
 * installs the handler. After that, every blocking read or wait polls CheckInterrupted, which
 * kills g_child, removes the folder and exits.
 */
#include "bench/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace kelimora::bench {
namespace {

std::string g_folder;
volatile sig_atomic_t g_interrupted = 0;
pid_t g_child = -1;
int g_failures = 0;

void OnSignal(int) { g_interrupted = 1; }

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Waits for the child, looking at the interruption flag between tries.
int Wait(pid_t pid, rusage* ru) {
  int status = 0;
  // Without SA_RESTART, a signal makes wait4 fail with EINTR, so each signal gets the flag looked
  // at while the child still runs.
  while (::wait4(pid, &status, 0, ru) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait failed");
    CheckInterrupted();
  }
  // Cleared before the last look, so an interruption after the child was reaped kills no pid.
  g_child = -1;
  CheckInterrupted();
  return status;
}

}  // namespace

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double CpuNow() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool MakeFolder(const std::string& base) {
  std::string pattern = base + "/kelimora-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  g_folder = pattern;
  std::filesystem::current_path(g_folder);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;  // no SA_RESTART: waits return to look at the flag
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
  return true;
}

const std::string& Folder() { return g_folder; }

void RemoveFolder() {
  if (g_folder.empty()) return;
  std::error_code ec;
  // Leaves the folder before removing it; the error_code overloads throw nothing, as the
  // interruption path needs.
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(g_folder, ec);
  g_folder.clear();
}

void CheckInterrupted() {
  if (!g_interrupted) return;
  if (g_child > 0) ::kill(g_child, SIGKILL);
  RemoveFolder();
  std::fprintf(stderr, "\nkelimora-bench: interrupted\n");
  std::_Exit(130);
}

void Progress(const char* fmt, const std::string& what) {
  std::fprintf(stderr, fmt, what.c_str());
  std::fflush(stderr);
}

int Failures() { return g_failures; }

ChildResult RunChild(const std::function<std::vector<double>()>& work) {
  // Flushed before fork, or the child would print the parent's buffered output a second time.
  std::fflush(stdout);
  std::fflush(stderr);
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::close(fds[0]);
    int status = 0;
    try {
      std::vector<double> v = work();
      const char* p = reinterpret_cast<const char*>(v.data());
      size_t left = v.size() * sizeof(double);
      while (left > 0) {
        ssize_t n = ::write(fds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelimora-bench: %s\n", e.what());
      status = 2;
    }
    ::_exit(status);
  }
  g_child = pid;
  ::close(fds[1]);
  std::string bytes;
  char buf[4096];
  // The pipe is drained before waiting: a child writing more than the pipe holds would block and
  // never exit.
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      CheckInterrupted();
      continue;
    }
    break;
  }
  ::close(fds[0]);
  rusage ru{};
  int status = Wait(pid, &ru);
  ChildResult r;
  // A stop by a signal, or status 2 from work that threw, counts as a failure.
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) ++g_failures;
  // A partial double at the end is dropped, and a child that failed part-way returns fewer values.
  r.values.resize(bytes.size() / sizeof(double));
  std::memcpy(r.values.data(), bytes.data(), r.values.size() * sizeof(double));
  r.max_rss = (long long)ru.ru_maxrss * 1024;
  r.cpu = Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
  return r;
}

ProcessFigures TimeProcess(const std::string& command, const Redirect& io) {
  std::fflush(stdout);
  std::fflush(stderr);
  auto t0 = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    auto redirect = [](const std::string& name, int fd, int flags) {
      if (name.empty()) return true;
      int f = ::open(name.c_str(), flags, 0644);
      return f >= 0 && ::dup2(f, fd) >= 0;
    };
    // An empty name keeps the inherited descriptor; a name that cannot be opened ends the child
    // with 126, and an exec that fails ends it with 127, both failures here.
    if (!redirect(io.in, 0, O_RDONLY) || !redirect(io.out, 1, O_WRONLY | O_CREAT | O_TRUNC) ||
        !redirect(io.err, 2, O_WRONLY | O_CREAT | O_TRUNC))
      ::_exit(126);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  g_child = pid;
  rusage ru{};
  int status = Wait(pid, &ru);
  ProcessFigures f;
  f.wall = Since(t0);
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  f.ok = f.status == 0;
  f.cpu = Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
  f.max_rss = (long long)ru.ru_maxrss * 1024;
  if (!f.ok) ++g_failures;
  return f;
}

double TimeShell(const std::string& command) {
  ProcessFigures f = TimeProcess(command);
  return f.ok ? f.wall : -1;
}

// Takes v by value, so the sort leaves the caller's order alone; {3, 1, 2, 5} sorts to 1, 2, 3, 5
// and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  for (double x : v)
    if (x < 0) return -1;  // a failed run spoils the figure
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace kelimora::bench
