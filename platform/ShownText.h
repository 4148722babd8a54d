// Text from a file, the command line or the system as a message may show it: bytes that would
// act on a terminal escaped, and long texts cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zoks {

// Control characters (C0, DEL and the C1 range U+0080..U+009F), bytes that are not UTF-8 and the
// backslash itself (not on Windows, where it parts paths) become \xNN; the rest of UTF-8 is kept. A
// text longer than `limit` bytes is cut there (never inside a character) and ends in "... (N
// bytes)". A message put together from texts shown so already keeps its backslashes
// (`escapeBackslash` false), so that what was escaped once is not escaped again.
std::string ShownText(std::string_view text, size_t limit = 80, bool escapeBackslash = true);

}  // namespace zoks
