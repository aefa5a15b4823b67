#include "core/src/controls/headtracker.h"

#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/platform/registry/registry.h"

namespace reg = plat::registry;
namespace in = plat::input;

namespace {

constexpr const char* kKey = "Software\\NaturalPoint\\NATURALPOINT\\NPClient Location";
constexpr const char* kLibrary = "NPClient64.dll";

struct TrackerModule {
  // Set only once a client passed the signature check.
  in::HeadTrackerProvider functions{};
  const in::HeadTrackerProvider* loaded = nullptr;
};

TrackerModule& tracker() {
  static TrackerModule m;
  return m;
}

// Both texts must match to their end; a missing terminator within the
// field's 200 characters is a mismatch, never a read past it.
bool same_text(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == '\0') return true;
  }
  return false;
}

}  // namespace

const in::HEADTRACKER_SIGNATURE& trackir_expected_signature() {
  static const in::HEADTRACKER_SIGNATURE s = [] {
    in::HEADTRACKER_SIGNATURE t{};
    std::snprintf(t.dllSignature, sizeof t.dllSignature, "%s", "Ozv head tracker client");
    std::snprintf(t.appSignature, sizeof t.appSignature, "%s", "Ozv head tracker provider interface 1");
    return t;
  }();
  return s;
}

int trackir_library_path(char* buffer) {
  if (!buffer) return 0;
  reg::HKEY key = nullptr;
  if (reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, kKey, 0, reg::KEY_READ, &key) != 0) return 0;
  DWORD size = 0;
  if (reg::RegQueryValueExA(key, "Path", nullptr, nullptr, nullptr, &size) != 0 || size > TRACKIR_PATH_SIZE) {
    reg::RegCloseKey(key);
    return 0;
  }
  size = TRACKIR_PATH_SIZE;
  const reg::LSTATUS read = reg::RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  reg::RegCloseKey(key);
  if (read != 0) return 0;
  buffer[TRACKIR_PATH_SIZE - 1] = '\0';
  return 1;
}

int trackir_library_load() {
  TrackerModule& m = tracker();
  char path[TRACKIR_PATH_SIZE] = "";
  if (!trackir_library_path(path)) return TRACKIR_NOT_FOUND;
  if (std::strlen(path) + std::strlen(kLibrary) + 1 > sizeof path) return TRACKIR_NOT_FOUND;
  // The folder only says that a client is installed: the client itself must
  // be one the program carries.
  const in::HeadTrackerProvider* provider = in::HeadTrackerProviderFind(kLibrary);
  if (!provider) return TRACKIR_NOT_FOUND;
  in::HEADTRACKER_SIGNATURE got{};
  if (!provider->NP_GetSignature || provider->NP_GetSignature(&got) != in::NP_OK) return TRACKIR_NOT_GENUINE;
  const in::HEADTRACKER_SIGNATURE& want = trackir_expected_signature();
  if (!same_text(got.dllSignature, want.dllSignature, sizeof got.dllSignature) ||
      !same_text(got.appSignature, want.appSignature, sizeof got.appSignature))
    return TRACKIR_NOT_GENUINE;
  m.functions = *provider;
  m.loaded = provider;
  return TRACKIR_LOADED;
}

void StartTrackIR() {
  TrackerModule& m = tracker();
  if (trackir_library_load() != TRACKIR_LOADED) return;
  const in::HeadTrackerProvider& f = m.functions;
  HWND window = nullptr;
  application_handles_get(&window, nullptr);
  if (!f.NP_RegisterWindowHandle || f.NP_RegisterWindowHandle(window) != in::NP_OK) return;
  if (!f.NP_RequestData || f.NP_RequestData(TRACKIR_DATA_FIELDS) != in::NP_OK)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NP_RequestData failed");
  if (!f.NP_RegisterProgramProfileID || f.NP_RegisterProgramProfileID(TRACKIR_PROFILE_ID) != in::NP_OK)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NP_RegisterProgramProfileID failed");
  if (!f.NP_StopCursor || f.NP_StopCursor() != in::NP_OK) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NP_StopCursor failed");
  if (!f.NP_StartDataTransmission || f.NP_StartDataTransmission() != in::NP_OK)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NP_StartDataTransmission failed");
}

void StopTrackIR() {
  const in::HeadTrackerProvider& f = tracker().functions;
  if (f.NP_StopDataTransmission) f.NP_StopDataTransmission();
  if (f.NP_UnregisterWindowHandle) f.NP_UnregisterWindowHandle();
}

int (*trackir_get_data())(in::HEADTRACKER_DATA* data) { return tracker().functions.NP_GetData; }

void trackir_reset_for_tests() { tracker() = TrackerModule{}; }
