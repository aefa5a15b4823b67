#include "core/src/platform/xml/utf.h"

#include <climits>

#include "core/src/platform/sys/textconv.h"

namespace plat::xml::detail {

// The system's conversions decide the handling of bad sequences (U+FFFD), so
// text reads the same in the XML layer as everywhere else.

void append_utf16(std::u16string& out, std::string_view utf8) {
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return;
  const int len = static_cast<int>(utf8.size());
  const int need = plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, utf8.data(), len, nullptr, 0);
  if (need <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(need));
  const int got = plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, utf8.data(), len, out.data() + at, need);
  out.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  append_utf16(out, utf8);
  return out;
}

std::string utf8_from_utf16(std::u16string_view s) {
  std::string out;
  if (s.empty() || s.size() > static_cast<std::size_t>(INT_MAX / 3)) return out;
  const int len = static_cast<int>(s.size());
  const int need = plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, s.data(), len, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return out;
  out.resize(static_cast<std::size_t>(need));
  const int got =
      plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, s.data(), len, out.data(), need, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return out;
}

}  // namespace plat::xml::detail
