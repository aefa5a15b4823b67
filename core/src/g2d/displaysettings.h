// Display settings: each display device's section of the per-user settings
// file (its full-screen mode, mip bias, bezel size and option bits), the
// devices' selectable modes, the exchange of a device's current settings with
// the settings dialogs, and the two error boxes that end a run whose graphics
// cannot start. Primary thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/d3d/dxgiformat.h"

// Buffer sizes, terminator included.
constexpr int DISPLAY_DEVICE_NAME_CHARS = 128;
constexpr int DISPLAY_MODE_CHARS = 40;

// Option bit "Disable": the device is not used as a hardware device.
constexpr std::uint64_t DISPLAY_OPTION_NOT_HARDWARE = 1;

// The mode a device falls back to when neither the settings nor the device
// give one.
constexpr unsigned DISPLAY_DEFAULT_WIDTH = 1024;
constexpr unsigned DISPLAY_DEFAULT_HEIGHT = 720;
constexpr unsigned DISPLAY_DEFAULT_BITS = 32;
constexpr int DISPLAY_DEFAULT_MIP_BIAS = 4;
constexpr int DISPLAY_MAX_MIP_BIAS = 8;
constexpr unsigned DISPLAY_MAX_BEZEL_SIZE = 50;

// The loading state a settings change asks for (the devices are reset).
constexpr int DISPLAY_RESET_LOADING_STATE = 2;

struct HARDWARE_SETTINGS {
  char Device[DISPLAY_DEVICE_NAME_CHARS];
  char Mode[DISPLAY_MODE_CHARS];
  std::uint64_t uOptions;
  unsigned uWidth;
  unsigned uHeight;
  unsigned uBitsPerPixel;
  int MipBias;
  // get_hardware_mode_list's cursor into the caller's array of texts.
  char** ppModeList;
  unsigned BezelSize;
};

// One option bit of a device and its key in the device's section.
struct DISPLAY_OPTION {
  const char* key;
  std::uint64_t bit;
  bool on;  // the default
};

// Every option in the order readers and writers walk them, ended by an entry
// whose bit is zero.
extern const DISPLAY_OPTION g_DisplayOptions[];

// What a display mode's description is read through when it is not the
// back end's own (tests, other back ends).
class IDisplayModeImpl {
 public:
  virtual ~IDisplayModeImpl() = default;
  virtual unsigned GetWidth() const = 0;
  virtual unsigned GetHeight() const = 0;
};

// One display mode of a device: the back end's description, read directly
// when no implementation object is given.
class DisplayMode {
 public:
  DisplayMode() = default;
  explicit DisplayMode(const DXGI_MODE_DESC& desc, const IDisplayModeImpl* impl = nullptr)
      : m_pImpl(impl), m_desc(desc) {}

  unsigned GetWidth() const { return m_pImpl ? m_pImpl->GetWidth() : m_desc.Width; }
  unsigned GetHeight() const { return m_pImpl ? m_pImpl->GetHeight() : m_desc.Height; }
  unsigned GetBitsPerPixel() const;
  const DXGI_MODE_DESC& GetDesc() const { return m_desc; }

 private:
  const IDisplayModeImpl* m_pImpl = nullptr;
  DXGI_MODE_DESC m_desc{};
};

// The device's settings (bHardCodedDefaults: the built-in ones) into phs,
// whose Device names the device. Always 0.
int get_hardware_settings(HARDWARE_SETTINGS* phs, bool bHardCodedDefaults);
// Writes the settings that differ from the defaults (bApply: and resets the
// display devices). Always 0.
int set_hardware_settings(HARDWARE_SETTINGS* phs, bool bApply);
// 1 when the settings file has the device's section.
int display_has_settings(const char* device);
// The device's modes of at least 1024 x 720 as heap texts the caller frees
// (memory_free), written at phs->ppModeList, which ends at the list's null
// entry; at most `capacity` entries, the null included. 0, or -1 for a null
// record or no room for the null.
int get_hardware_mode_list(HARDWARE_SETTINGS* phs, std::uint32_t capacity);
// The settings a device has now. pMipBias and pBezelSize may be null; the
// device name buffer holds 128 bytes, the mode buffer 40.
void display_settings_get(int* pfHardware, char* szDevice, char* szMode, std::uint64_t* puOptions, int* pMipBias,
                          int* pBezelSize);
// Gives a device new settings and writes them; the devices are reset only
// when something changed.
void display_settings_set(int bHardware, const char* szDevice, const char* szMode, std::uint64_t uOptions,
                          int MipBias, int BezelSize);
// UTF-16 text as UTF-8, at most 255 bytes, cut between characters.
std::string WStrToStr(std::u16string_view in);
// The graphics start-up error box for a failure code; asks the application
// to exit once it is closed.
void display_fatal_error(int hr);
// The shader-loading error box (text: the shader file, may be null); asks
// the application to exit once it is closed.
void display_shader_error(const char* text);

// The error boxes' message from a language string used as a format with the
// base text as its one argument: a format with one %s (and any %%) is
// formatted; any other is shown as it is, followed by the base text. At most
// 2047 characters.
std::string display_error_message(const char* format, const char* base);

// Fills and empties the settings entries of g_G2dServices.
void display_settings_services_fill();
void display_settings_services_clear();
