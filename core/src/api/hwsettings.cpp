#include "core/src/api/hwsettings.h"

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/displaysettings.h"

OZV_DBG_OBJ(0);

namespace {

// Reads a device's name; false when it cannot be read.
bool device_name(DisplayDevice* device, char* name, int size) {
  name[0] = 0;
  if (!device) return false;
  const char* text = device->GetName();
  if (!text) return false;
  string_copy_n(name, text, size);
  return true;
}

// The name of the first display device whose name can be read; false when
// there is none.
bool first_device_name(char* name, int size) {
  DisplayDeviceManager* manager = g_pDisplayDeviceManager;
  if (!manager) return false;
  const int n = manager->GetDeviceCount();
  for (int i = 0; i < n; ++i)
    if (device_name(manager->GetDevice(i), name, size)) return true;
  name[0] = 0;
  return false;
}

void raise_display_fatal_error() {
  if (g_G2dServices.DisplayFatalError) {
    g_G2dServices.DisplayFatalError(DISPLAY_FATAL_STARTUP);
    return;
  }
  // No graphics back end to show its failure box: say it at least.
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "No display device");
}

}  // namespace

int get_hardware_device_list(char** list, int capacity) {
  if (!list) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Param");
    return -1;
  }
  if (capacity <= 0) {
    OZV_ASSERT_MSG(false, "get_hardware_device_list: no room for the list's end");
    return -1;
  }
  OZV_TRACE(3, "*** GET DEVICE LIST\n");
  char** write = list;
  char** const last = list + capacity - 1;  // kept for the null entry
  if (DisplayDeviceManager* manager = g_pDisplayDeviceManager) {
    const int n = manager->GetDeviceCount();
    for (int i = 0; i < n; ++i) {
      char name[DISPLAY_DEVICE_NAME_CHARS];
      if (!device_name(manager->GetDevice(i), name, sizeof name) || write == last) {
        OZV_TRACE(3, "  Device: %s **** SKIPPED\n", name);
        continue;
      }
      char* copy = string_duplicate(name);
      if (!copy) {
        OZV_TRACE(3, "  Device: %s **** SKIPPED\n", name);
        continue;
      }
      *write++ = copy;
      OZV_TRACE(3, "  Device: %s\n", name);
    }
  }
  *write = nullptr;
  return 0;
}

void display_default_settings_get(bool* pfHardware, char* szDevice, char* szMode, std::uint64_t* puOptions,
                                  std::uint32_t* pValue) {
  OZV_ASSERT(pfHardware);
  OZV_ASSERT(szDevice);
  OZV_ASSERT(szMode);
  OZV_ASSERT(puOptions);
  if (!pfHardware || !szDevice || !szMode || !puOptions) return;

  HARDWARE_SETTINGS settings = {};
  if (szDevice[0]) {
    string_copy_n(settings.Device, szDevice, sizeof settings.Device);
  } else {
    char name[DISPLAY_DEVICE_NAME_CHARS];
    if (!first_device_name(name, sizeof name)) {
      raise_display_fatal_error();
      *pfHardware = false;
      szMode[0] = 0;
      *puOptions = 0;
      if (pValue) *pValue = 0;
      return;
    }
    // A driver description with a version after a dot names the device by
    // the text before the dot. The base is cut so that ".0" still fits.
    for (char* c = name; *c; ++c)
      if (*c == '.') {
        *c = 0;
        break;
      }
    string_copy_n(settings.Device, name, sizeof settings.Device - 2);
    string_concatenate_n(settings.Device, ".0", sizeof settings.Device);
  }
  if (g_G2dServices.GetHardwareSettings) g_G2dServices.GetHardwareSettings(&settings, true);
  settings.Device[sizeof settings.Device - 1] = 0;
  settings.Mode[sizeof settings.Mode - 1] = 0;

  *pfHardware = (settings.uOptions & DISPLAY_OPTION_NOT_HARDWARE) == 0;
  *puOptions = settings.uOptions & ~DISPLAY_OPTION_NOT_HARDWARE;
  string_copy_n(szDevice, settings.Device, DISPLAY_DEVICE_NAME_CHARS);
  string_copy_n(szMode, settings.Mode, DISPLAY_MODE_CHARS);
  if (pValue) *pValue = static_cast<std::uint32_t>(settings.MipBias);
}

void display_device_modes_get(int flag, const char* szDevice, char** modes, std::uint32_t capacity,
                              std::uint32_t* count) {
  OZV_ASSERT(szDevice);
  if (!modes || !count) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Param");
    return;
  }
  *count = 0;
  if (capacity == 0) {
    OZV_ASSERT_MSG(false, "display_device_modes_get: no room for the list's end");
    return;
  }
  modes[0] = nullptr;
  if (!szDevice) return;
  HARDWARE_SETTINGS settings = {};
  string_copy_n(settings.Device, szDevice, sizeof settings.Device);
  settings.uOptions = flag == 0 ? 1 : 0;
  settings.ppModeList = modes;
  if (g_G2dServices.GetHardwareModeList) g_G2dServices.GetHardwareModeList(&settings, capacity);
  // Counted within the room only, whatever the reader left.
  std::uint32_t n = 0;
  while (n + 1 < capacity && modes[n]) ++n;
  if (modes[n]) {
    OZV_ASSERT_MSG(false, "display_device_modes_get: mode list without its end");
    memory_free(reinterpret_cast<void**>(&modes[n]));
    modes[n] = nullptr;
  }
  *count = n;
}
