// UTF-8 <-> UTF-16 for the XML layer: the parser works in UTF-8, the
// MSXML-shaped interfaces hand out UTF-16. Independent of the locale; a bad
// sequence becomes U+FFFD and is never split or dropped silently.
#pragma once

#include <string>
#include <string_view>

namespace plat::xml::detail {

std::u16string utf16_from_utf8(std::string_view utf8);
std::string utf8_from_utf16(std::u16string_view utf16);
// Appends, so callers can reuse one buffer per event.
void append_utf16(std::u16string& out, std::string_view utf8);

}  // namespace plat::xml::detail
