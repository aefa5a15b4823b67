// What the application shell needs of the facilities database at start-up
// and shutdown. Filled when it is built into the program; while an entry is
// null there are no facilities.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct FacilitiesServices {
  // facilities_init.
  void (*FacilitiesInit)() = nullptr;
  // facilities_deinit.
  void (*FacilitiesDeinit)() = nullptr;
};
inline FacilitiesServices g_FacilitiesServices;
