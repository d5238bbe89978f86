// Files as the host reads and writes them: what a name stands for, reading only regular files
// within a limit, and replacing a file whole through a temporary file that a signal does not leave
// behind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace edgehost {

// The file a name stands for, as an absolute path, found as the system finds it: the folders as
// given, so that ".." after a linked folder is the parent of the folder it leads to, then symbolic
// links followed, also a dangling one, which stands for the file that writing through it would
// make.
std::string resolvedPath(const std::string& name);

// Throws DocumentFileError "cannot write NAME: reason" when no file can be written under the name:
// its links lead round in a loop, its folder does not exist or is not a folder, or it is a folder.
// Nothing is opened, so that a pipe is never waited on.
void checkWritableName(const std::string& name);

// Whether two names stand for one file: the same file when both exist (hard links too), else the
// same resolved path.
bool sameFile(const std::string& a, const std::string& b);

// The limit for the small text files a person writes for the host executable: parameter files,
// preferences, dialog scripts.
constexpr std::size_t kMostTextFileBytes = 16u * 1024 * 1024;

// Throws DocumentFileError when the name stands for something that is not a regular file (a
// folder, a device, a pipe or a socket), without opening it, so that a pipe is never waited on.
// A name that stands for nothing passes.
void checkRegularFile(const std::string& path);

// The bytes of a regular file, refused (DocumentFileError) as checkRegularFile refuses, also when
// it is swapped for something else while it is opened, and once more than `limit` bytes have come
// (a file that grows as it is read is stopped there).
std::string readRegularFile(const std::string& path, std::size_t limit);

// What replaceFileWith does with a target that exists and is not a regular file.
enum class NonRegularTarget {
  writtenInPlace, // a device or pipe (/dev/full, /dev/stdout) cannot be replaced: written into;
                  // a pipe that no program reads fails at once ("no program reads the pipe")
  refused,        // a file the host reads back, such as its preferences
};

using ByteSink = std::function<void(const char* bytes, std::size_t size)>;

// Writes the bytes that `produce` hands to its sink, in pieces, into a new file beside the file
// the name stands for (resolvedPath: a link is kept and the file it names replaced), every write
// and the close checked, and renames it over that file: a full disk, a file size limit, or an
// exception from produce leaves what was there whole and no partial file. The temporary file is
// made new under a name of its own ("NAME.XXXXXX", six random characters), never through a link
// or over a file that exists; it takes the old file's mode, else the usual one. A name that
// checkWritableName refuses is refused the same. Throws DocumentFileError "cannot write NAME:
// reason".
void replaceFileWith(const std::string& name, const std::function<void(const ByteSink&)>& produce,
                     NonRegularTarget nonRegular = NonRegularTarget::writtenInPlace);

// Makes SIGTERM, SIGINT and SIGHUP remove the temporary files that replaceFileWith is writing at
// that moment and then end the process as the signal would have (status 128 + the signal); a
// signal the process was started ignoring stays ignored. A SIGKILL can still leave one behind.
void removeTemporaryFilesOnSignals();

} // namespace edgehost
