#include "edgehost/files.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "edgehost/document_io.h"

namespace edgehost {

namespace {

namespace fs = std::filesystem;

// ---- names ----

// The real path of a name that exists, "" with errno set when it does not.
std::string realPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// The name a link holds, "" when path is not a link.
std::string linkText(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::string();
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  if (n <= 0 || std::size_t(n) >= text.size()) return std::string();
  text.resize(std::size_t(n));
  return text;
}

// As many links as the system follows in one name.
constexpr int kMostLinkHops = 40;

std::string absoluteName(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.string();
}

struct Resolved {
  explicit Resolved(std::string path_, int error_ = 0, std::string folder_ = std::string())
      : path(std::move(path_)), error(error_), folder(std::move(folder_)) {}
  std::string path;
  int error;          // why no file can be made under the name, 0 when one can
  std::string folder; // with ENOENT or ENOTDIR: the folder that is missing or is not a folder
};

// The file a name stands for, found as the system finds it when it opens the name to write: its
// folders as given (".." after a linked folder is the linked folder's parent), then the last name,
// a link there, dangling too, followed from the folder it lies in.
Resolved resolve(const std::string& name) {
  std::string path = name.empty() ? std::string(".") : name;
  for (int hop = 0; hop <= kMostLinkHops; ++hop) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      const std::string real = realPath(path);
      // A link of the system's own, such as /dev/stdout to a pipe, leads to no path.
      return Resolved(real.empty() ? absoluteName(path) : real);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string file = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string realFolder = realPath(folder);
    if (realFolder.empty()) {
      const int error = errno;
      return Resolved(absoluteName(path), error, folder);
    }
    if (::stat(realFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Resolved(absoluteName(path), ENOTDIR, folder);
    const std::string made = (fs::path(realFolder) / file).string();
    if (file.empty()) return Resolved(made, EISDIR);
    const std::string target = linkText(made);
    if (target.empty()) return Resolved(made);
    path = target[0] == '/' ? target : (fs::path(realFolder) / target).string();
  }
  return Resolved(absoluteName(path), ELOOP);
}

// Why no file can be written under a name, "" when one can: nothing is opened.
std::string whyNotWritable(const Resolved& resolved) {
  switch (resolved.error) {
    case 0:
      break;
    case ENOENT:
      return "the folder " + resolved.folder + " does not exist";
    case ENOTDIR:
      return resolved.folder + " is not a folder";
    case ELOOP:
      return "its symbolic links lead round in a loop (too many levels)";
    case EISDIR:
      return "it is a folder";
    default:
      return std::strerror(resolved.error);
  }
  struct stat st {};
  if (::stat(resolved.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
  return std::string();
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

DocumentFileError notRegular(const std::string& path, mode_t mode) {
  return DocumentFileError(path + " is " + kindOf(mode) + ", not a regular file");
}

// ---- temporary files ----

// The temporary files being written, where a signal handler can find them: a fixed table, read
// with nothing but lock-free atomics and unlink, which are safe in a handler.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<bool> live{false};
  char path[PATH_MAX];
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the table");
constexpr int kSlots = 16;
Slot slots[kSlots];

// Keeps the signals that remove temporary files from this thread while a file is made and its
// slot filled, so that no file is ever made that the handler cannot see.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// A new file beside a target, removed again unless it has been renamed over the target.
class TemporaryFile {
 public:
  // fd() is -1 and error() says why when the file could not be made.
  explicit TemporaryFile(const std::string& target) {
    std::string name = target + ".XXXXXX";
    SignalsHeld held;
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
      bool free = false;
      if (slots[i].taken.compare_exchange_strong(free, true)) slot_ = i;
    }
    // Never through a link, never over a file that is there: a name of its own.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
    error_ = errno;
    if (fd_ < 0) return;
    path_ = name;
    if (slot_ >= 0 && path_.size() < sizeof slots[slot_].path) {
      std::memcpy(slots[slot_].path, path_.c_str(), path_.size() + 1);
      slots[slot_].live.store(true);
    }
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_ && !path_.empty()) ::unlink(path_.c_str());
    if (slot_ >= 0) {
      slots[slot_].live.store(false);
      slots[slot_].taken.store(false);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  // Closes the file; answers 0 or the error.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }
  // Answers 0 or the error; the file is removed on an error.
  int renameOver(const std::string& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  int slot_ = -1;
  bool renamed_ = false;
};

extern "C" void removeTemporaryFilesAndEnd(int signal) {
  for (Slot& slot : slots)
    if (slot.live.load()) ::unlink(slot.path);
  std::signal(signal, SIG_DFL);
  std::raise(signal); // delivered with its default action once the handler returns
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0); // the only way to read it is to set it
  ::umask(mask);
  return mask;
}

// Answers 0 or the error of the write that failed.
int writeAll(int fd, const char* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += std::size_t(n);
  }
  return 0;
}

// Closes a descriptor however the work ends.
struct FdOwner {
  int fd;
  ~FdOwner() {
    if (fd >= 0) ::close(fd);
  }
};

} // namespace

std::string resolvedPath(const std::string& name) {
  return resolve(name).path;
}

void checkWritableName(const std::string& name) {
  const std::string why = whyNotWritable(resolve(name));
  if (!why.empty()) throw DocumentFileError("cannot write " + name + ": " + why);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return resolvedPath(a) == resolvedPath(b);
}

void checkRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw notRegular(path, st.st_mode);
}

std::string readRegularFile(const std::string& path, std::size_t limit) {
  checkRegularFile(path);
  // Without waiting, should a pipe have taken the file's place since the check.
  FdOwner file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) throw DocumentFileError("cannot open " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0)
    throw DocumentFileError("cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw notRegular(path, st.st_mode);
  auto tooLarge = [&] {
    return DocumentFileError(path + " is too large (more than " + std::to_string(limit >> 20) + " MB)");
  };
  if (st.st_size > 0 && std::size_t(st.st_size) > limit) throw tooLarge();
  std::string text;
  text.reserve(std::size_t(st.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw DocumentFileError("cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) return text;
    if (text.size() + std::size_t(n) > limit) throw tooLarge();
    text.append(chunk, std::size_t(n));
  }
}

void replaceFileWith(const std::string& name, const std::function<void(const ByteSink&)>& produce,
                     NonRegularTarget nonRegular) {
  auto failed = [&name](int error) {
    return DocumentFileError("cannot write " + name + ": " + std::strerror(error));
  };
  const Resolved resolved = resolve(name);
  const std::string why = whyNotWritable(resolved);
  if (!why.empty()) throw DocumentFileError("cannot write " + name + ": " + why);
  const std::string& path = resolved.path;
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  const bool inPlace = exists && !S_ISREG(target.st_mode);
  if (inPlace && nonRegular == NonRegularTarget::refused)
    throw DocumentFileError("cannot write " + name + ": it is " + kindOf(target.st_mode) +
                            ", not a regular file");
  if (inPlace) {
    // A pipe that no program reads would keep a blocking open waiting for ever.
    FdOwner device{::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (device.fd < 0 && errno == ENXIO && S_ISFIFO(target.st_mode))
      throw DocumentFileError("cannot write " + name + ": no program reads the pipe");
    if (device.fd < 0) throw failed(errno);
    // The writes wait for the reader, as a program writing into a pipe does.
    const int flags = ::fcntl(device.fd, F_GETFL);
    if (flags < 0 || ::fcntl(device.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw failed(errno);
    produce([&](const char* bytes, std::size_t size) {
      if (const int error = writeAll(device.fd, bytes, size)) throw failed(error);
    });
    const int fd = device.fd;
    device.fd = -1;
    if (::close(fd) != 0) throw failed(errno);
    return;
  }
  TemporaryFile temporary(path);
  if (temporary.fd() < 0) throw failed(temporary.error());
  // The new file is private as made; the result gets the old file's mode, or the usual one.
  const mode_t mode = exists ? target.st_mode & 07777 : 0666 & ~currentUmask();
  if (::fchmod(temporary.fd(), mode) != 0) throw failed(errno);
  produce([&](const char* bytes, std::size_t size) {
    if (const int error = writeAll(temporary.fd(), bytes, size)) throw failed(error);
  });
  if (const int error = temporary.close()) throw failed(error);
  if (const int error = temporary.renameOver(path)) throw failed(error);
}

void replaceFile(const std::string& name, const std::string& bytes) {
  replaceFileWith(name, [&](const ByteSink& put) { put(bytes.data(), bytes.size()); });
}

void removeTemporaryFilesOnSignals() {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

} // namespace edgehost
