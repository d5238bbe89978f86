#include "SystemCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace telvar {
namespace plugin {

namespace {

// The program's path, found before the fork: between fork and exec only the simplest calls are
// safe in a process that has other threads.
std::string FindOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::string();
}

// Writes errno to the pipe and ends the child; async-signal-safe.
[[noreturn]] void Report(int pipe, int error) {
  ssize_t written = ::write(pipe, &error, sizeof error);
  (void)written;
  ::_exit(127);
}

} // namespace

std::string StartSystemCommand(const std::string& program, const std::string& argument) {
  // The one argument is data: an argument that begins with a dash would choose one of the
  // program's options instead (for "open", "-a" starts any application it names).
  if (!argument.empty() && argument[0] == '-')
    return "it begins with \"-\", and \"" + program + "\" would take it for an option";
  const std::string path = FindOnPath(program);
  if (path.empty()) return "the command \"" + program + "\" was not found";
  std::vector<char> name(program.begin(), program.end()), arg(argument.begin(), argument.end());
  name.push_back('\0');
  arg.push_back('\0');
  char* const argv[] = {name.data(), arg.data(), nullptr};

  // The exec closes the pipe's writing end when it succeeds; when it fails, the errno comes
  // through it.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return "the command \"" + program + "\" could not be started: " + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return "the command \"" + program + "\" could not be started: " + std::strerror(error);
  }
  if (child == 0) {
    // The child only forks the program and ends, so the program belongs to init from then on.
    ::close(fds[0]);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) Report(fds[1], errno);
    if (grandchild > 0) ::_exit(0);
    ::execv(path.c_str(), argv);
    Report(fds[1], errno);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  int error = 0;
  ssize_t got;
  while ((got = ::read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {}
  ::close(fds[0]);
  if (got == static_cast<ssize_t>(sizeof error))
    return "the command \"" + program + "\" could not be started: " + std::strerror(error);
  return std::string();
}

} // namespace plugin
} // namespace telvar
