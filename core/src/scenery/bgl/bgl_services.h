// What the rest of the program calls in the display lists, and the
// interpreter's variable readers. bgl_services_install fills the module's
// entries; getvar_init fills the readers and getvar_deinit empties them.
// While an entry is empty that part is not built or not started: the variable
// cannot be read (0), the 3D module has no display-list variables to start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct LATLONALT;
class IG2D;

struct BglServices {
  // The 16-bit value of a variable token.
  std::uint16_t (*VarRead16)(std::uint16_t token) = nullptr;
  // The 32-bit value of a variable token; `ok` false when it has none.
  std::uint32_t (*VarRead32)(std::uint16_t token, bool* ok) = nullptr;

  // ---- what the 3D module calls ------------------------------------------------
  // getvar_init / getvar_deinit: the variable table, the variable opcodes.
  void (*GetvarInit)() = nullptr;
  void (*GetvarDeinit)() = nullptr;
  // The beacon phase tick, a callback of chain 5 (6 Hz).
  void (*BeaconTick)(DWORD code, void* data) = nullptr;
  // getvar (token, address out, width): 1 with the variable's address, or 0
  // with the zero scratch.
  int (*Getvar)(std::uint16_t token, std::uint8_t** out, std::size_t width) = nullptr;
  // The storage of a global token of the state area (`width` bytes), for the
  // modules that write those words; null for any other token.
  std::uint8_t* (*GlobalWord)(std::uint16_t token, std::size_t width) = nullptr;
  // ComputeApparentRadiusFactor (view, may be null).
  void (*ComputeApparentRadiusFactor)(AWIND* view) = nullptr;
  // ApparentSizeInPixels (device, radius, distance).
  float (*ApparentSizeInPixels)(IG2D* device, float radius, float distance) = nullptr;
  // The object and position sphere tests: 0 outside, 1 partly, 2 inside.
  int (*ObjectSphereTest)(IG2D* device, float eyeX, float eyeY, float eyeZ, float radius) = nullptr;
  int (*PositionSphereTest)(IG2D* device, const LATLONALT* position, float radius) = nullptr;
};
inline BglServices g_BglServices;

// Fills the display lists' entries of the table (the program's start).
void bgl_services_install();
