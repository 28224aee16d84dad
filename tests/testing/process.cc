#include "tests/testing/process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/testing/files.h"

namespace kelimora::testing_process {
namespace {

// Where the system has no process file descriptors (before Linux 5.3): the
// child is polled until it ends or the time is up. Returns the pid once
// it has been reaped, 0 when the time ran out.
pid_t WaitWithDeadline(pid_t pid, int timeout_ms, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done != 0 || std::chrono::steady_clock::now() > deadline) return done;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

Result Run(const std::string& program, const std::vector<std::string>& args, const Options& options) {
  testing_files::TempDir io("kelimora-process");
  const std::string in = io / "in", out = io / "out", err = io / "err";
  testing_files::WriteFile(in, options.input);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Result r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(options.folder.c_str()) != 0) _exit(126);
    const int i = ::open(options.input.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(i, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) return r;
  if (options.while_running) options.while_running(pid);
  // The child's end is waited for through a process file descriptor,
  // which becomes readable when it exits; past the time limit it is killed.
  int status = 0;
  bool reaped = false;
  const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&ended, 1, options.timeout_ms)) < 0 && errno == EINTR) {
    }
    if (ready == 0) {
      ::kill(pid, SIGKILL);
      r.timed_out = true;
    }
    ::close(pidfd);
  } else if (WaitWithDeadline(pid, options.timeout_ms, status) != 0) {
    reaped = true;
  } else {
    ::kill(pid, SIGKILL);
    r.timed_out = true;
  }
  if (!reaped) ::waitpid(pid, &status, 0);
  r.exited = WIFEXITED(status);
  r.status = r.exited ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.out = testing_files::ReadFile(out);
  r.err = testing_files::ReadFile(err);
  return r;
}

}  // namespace kelimora::testing_process
