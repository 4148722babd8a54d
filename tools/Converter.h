// The zoks-art commands: build the artwork, convert its pictures and images to and from PNG,
// describe a file, and show the bytes the game's unpacker or decoder makes of it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zoks::tools {

// Runs one command; args excludes the program name. Returns the exit status: 0 done, 1 the
// file was read but something is wrong with it (it does not fit its buffer, or does not
// decode), 2 bad arguments or unreadable input (with a one-line message on err).
int RunArtTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zoks::tools
