// Escaping and cutting text for messages.
#include "platform/ShownText.h"

namespace zoks {

namespace {

// The length of the UTF-8 character that starts `text`, or 0 when it starts with a byte that is
// not one (a stray continuation byte, an overlong or cut sequence, a surrogate, a C1 control).
size_t CharacterLength(std::string_view text, bool escapeBackslash) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto follows = [&](size_t i) { return i < text.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char c = b(0);
  if (c < 0x80) return (c < 32 || c == 127 || (c == '\\' && escapeBackslash)) ? 0 : 1;
  if (c >= 0xC2 && c <= 0xDF) {
    if (!follows(1)) return 0;
    return (c == 0xC2 && b(1) < 0xA0) ? 0 : 2;  // U+0080..U+009F: the C1 controls
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (!follows(1) || !follows(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogates
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

// On Windows the backslash parts every path: escaped, no message would show a path as the
// player types it.
#ifdef _WIN32
constexpr bool kBackslashIsEscaped = false;
#else
constexpr bool kBackslashIsEscaped = true;
#endif

}  // namespace

std::string ShownText(std::string_view text, size_t limit, bool escapeBackslash) {
  escapeBackslash = escapeBackslash && kBackslashIsEscaped;
  static const char kHex[] = "0123456789abcdef";
  std::string shown;
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = CharacterLength(text.substr(at), escapeBackslash);
    const size_t width = length == 0 ? 4 : length;
    if (shown.size() + width > limit) {
      shown += "... (" + std::to_string(text.size()) + " bytes)";
      return shown;
    }
    if (length == 0) {
      const auto c = static_cast<unsigned char>(text[at]);
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
      ++at;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

}  // namespace zoks
