// Any bytes as a display device's section of the settings file, read with
// and without the built-in defaults, and as the language text an error box
// formats: the settings stay in their ranges, the mode text stays
// terminated, and the message never grows past its limit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/g2d/displaysettings.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/support/display_device_double.h"

namespace {

class FuzzDevice : public ozv_test::DisplayDeviceDouble {
 public:
  FuzzDevice() {
    SetName("F");
    DXGI_MODE_DESC d{};
    d.Width = 1280;
    d.Height = 1024;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    SetModes({DisplayMode(d)});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 4096) return 0;
  static ozv_test::DisplayDeviceManagerDouble manager;
  static FuzzDevice* device = [] {
    auto* d = new FuzzDevice;
    manager.AddDevice(d);
    return d;
  }();
  (void)device;
  g_pDisplayDeviceManager = &manager;

  std::string text = "[DISPLAY.Device.F]\r\n";
  for (std::size_t k = 0; k < size; ++k)
    if (data[k] != 0) text += static_cast<char>(data[k]);
  static const std::string file = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/ozv_displaysettings_" + std::to_string(::getpid()) + ".cfg";
  fuzz_write_file(file, text.data(), text.size());
  configuration_main_file_set(file.c_str());
  purge_reader(file.c_str());

  for (bool defaults : {false, true}) {
    HARDWARE_SETTINGS hs{};
    std::strcpy(hs.Device, "F");
    get_hardware_settings(&hs, defaults);
    fuzz_check(hs.MipBias >= 0 && hs.MipBias <= DISPLAY_MAX_MIP_BIAS);
    fuzz_check(hs.BezelSize <= DISPLAY_MAX_BEZEL_SIZE);
    fuzz_check(std::memchr(hs.Mode, 0, sizeof hs.Mode) != nullptr);
    fuzz_check(hs.uWidth != 0 && hs.uHeight != 0 && hs.uBitsPerPixel != 0);
  }

  const std::string format(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const std::string message = display_error_message(format.c_str(), "base text");
  fuzz_check(message.size() < 2048);

  configuration_main_file_set("");
  purge_reader(file.c_str());
  ::unlink(file.c_str());
  return 0;
}
