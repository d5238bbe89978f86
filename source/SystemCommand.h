// Starting one of the system's commands from inside the host, the way a launcher does.
#pragma once

#include <string>

namespace telvar {
namespace plugin {

// Starts `program` (looked up on PATH) with `argument` as its one argument: no shell reads
// either, so spaces, quotes, '&', ';' or "$(...)" in the argument are its own characters. Returns
// as soon as the program has started, without waiting for it to end; the program is not left a
// child of the host's process, so it leaves no zombie behind when it ends. An argument that begins
// with '-' is refused, since the program would read it as an option. Answers "" when the program
// started, else why it could not be started.
std::string StartSystemCommand(const std::string& program, const std::string& argument);

} // namespace plugin
} // namespace telvar
