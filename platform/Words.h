// Small helpers for the words of settings, key names and mapping lines: blanks trimmed, names
// compared without regard to case.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace zoks {

// `s` without the blanks (spaces, tabs, line ends) at either end.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Whether two names are the same but for the case of their ASCII letters.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace zoks
