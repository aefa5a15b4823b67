// The readable name of a type, taken at compile time from the compiler's own
// spelling of a function signature, so messages can name a template instance
// (TVector<int>) without run-time type information.
#pragma once

#include <string_view>

namespace ozv {

namespace typename_detail {

// Finds the end of the type in "... T = <type>; ..." (GCC) or
// "... [T = <type>]" (Clang): the first ';' or ']' outside brackets.
constexpr std::string_view cut_type(std::string_view signature) {
  constexpr std::string_view kMarker = "T = ";
  const std::size_t start = signature.find(kMarker);
  if (start == std::string_view::npos) return "?";
  std::size_t pos = start + kMarker.size();
  int depth = 0;
  for (std::size_t i = pos; i < signature.size(); ++i) {
    const char c = signature[i];
    if (c == '<' || c == '(' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')' || (c == ']' && depth > 0)) {
      --depth;
    } else if (depth == 0 && (c == ';' || c == ']')) {
      return signature.substr(pos, i - pos);
    }
  }
  return signature.substr(pos);
}

}  // namespace typename_detail

template <typename T>
constexpr std::string_view type_name() {
  return typename_detail::cut_type(__PRETTY_FUNCTION__);
}

}  // namespace ozv
