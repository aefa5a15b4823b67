// Head-tracker providers: the client interface of a head tracker as a table
// of entry points. Only providers built into the program (or registered by
// tests) can be found: nothing is ever loaded from a path that a user
// setting names. The program builds in none today. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

namespace plat::input {

// Result of every provider call on success.
constexpr int NP_OK = 0;

// The provider's two signature texts.
struct HEADTRACKER_SIGNATURE {
  char dllSignature[200];
  char appSignature[200];
};

// One sample, as far as the program reads it; providers fill the rest of
// their own record behind it.
struct HEADTRACKER_DATA {
  std::uint16_t status;     // 0 valid
  std::uint16_t frame;      // changes with every new sample
  std::uint32_t reserved;
  float roll, pitch, yaw;
  float x, y, z;
  float more[16];
};

struct HeadTrackerProvider {
  int (*NP_GetSignature)(HEADTRACKER_SIGNATURE* signature) = nullptr;
  int (*NP_RegisterWindowHandle)(HWND window) = nullptr;
  int (*NP_UnregisterWindowHandle)() = nullptr;
  int (*NP_RegisterProgramProfileID)(std::uint16_t id) = nullptr;
  int (*NP_RequestData)(std::uint16_t fields) = nullptr;
  int (*NP_GetData)(HEADTRACKER_DATA* data) = nullptr;
  int (*NP_StopCursor)() = nullptr;
  int (*NP_StartDataTransmission)() = nullptr;
  int (*NP_StopDataTransmission)() = nullptr;
};

// Registers a provider under a library file name (null removes it); the
// table must outlive its registration.
void HeadTrackerProviderRegister(const char* libraryName, const HeadTrackerProvider* provider);
// The provider registered under the file name (case-blind), or null.
const HeadTrackerProvider* HeadTrackerProviderFind(const char* libraryName);

}  // namespace plat::input
