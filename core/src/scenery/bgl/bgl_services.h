// The display-list interpreter's entries that its variables module fills:
// getvar_init fills them, getvar_deinit empties them. While an entry is
// empty the variable cannot be read (0).
#pragma once

#include <cstdint>

struct BglServices {
  // The 16-bit value of a variable token.
  std::uint16_t (*VarRead16)(std::uint16_t token) = nullptr;
  // The 32-bit value of a variable token; `ok` false when it has none.
  std::uint32_t (*VarRead32)(std::uint16_t token, bool* ok) = nullptr;
};
inline BglServices g_BglServices;
