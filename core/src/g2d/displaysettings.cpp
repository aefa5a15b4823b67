#include "core/src/g2d/displaysettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/api/text/safeformat.h"
#include "core/src/api/text/utf8string.h"
#include "core/src/g2d/d3d10/d3d10formattables.h"
#include "core/src/g2d/displaydevice.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/shell_services.h"

OZV_DBG_OBJ(0);

const DISPLAY_OPTION g_DisplayOptions[] = {
    {"Disable", 1ull << 0, false},
    {"Filter", 1ull << 4, true},
    {"Dither", 1ull << 5, true},
    {"MipMap", 1ull << 7, true},
    {"Fog", 1ull << 12, true},
    {"TriLinear", 1ull << 9, true},
    {"Anisotropic", 1ull << 33, false},
    {"AntiAlias", 1ull << 8, false},
    {"FullScreenFiltering", 1ull << 10, true},
    {"HDR", 1ull << 35, false},
    {"VolShadow", 1ull << 29, true},
    {"SoftShadow", 1ull << 30, true},
    {"AnimWater", 1ull << 31, true},
    {"Water20", 1ull << 32, true},
    {"VolTexture", 1ull << 34, true},
    {"TnL", 1ull << 15, true},
    {"DXTn", 1ull << 17, true},
    {"Texture128", 1ull << 11, false},
    {"Texture256", 1ull << 21, false},
    {"TextureForce", 1ull << 22, true},
    {"PanelAsTexture", 1ull << 23, true},
    {"TEXBEM", 1ull << 24, true},
    {"ColorDepthMatch", 1ull << 6, false},
    {"UseShaders", 1ull << 27, true},
    {"TableFog", 1ull << 28, true},
    {"Shader20Plus", 1ull << 25, true},
    {"FullScreenMultiMonitor", 1ull << 39, true},
    {nullptr, 0, false},
};

namespace {

constexpr int kMessageChars = 2048;

std::string section_name(const char* device) {
  char section[DISPLAY_DEVICE_NAME_CHARS + 32];
  std::snprintf(section, sizeof section, "%s.%s.%s", "DISPLAY", "Device", device);
  return section;
}

void trace_option(const DISPLAY_OPTION& o, std::uint64_t options) {
  OZV_TRACE(3, "    %s=%s\n", o.key, (options & o.bit) ? "YES" : "NO");
}

std::uint64_t default_options() {
  std::uint64_t options = 0;
  for (const DISPLAY_OPTION* o = g_DisplayOptions; o->bit; ++o)
    if (o->on) options |= o->bit;
  return options;
}

int clamp_mip_bias(int value) {
  if (value < 0) return 0;
  return value > DISPLAY_MAX_MIP_BIAS ? DISPLAY_MAX_MIP_BIAS : value;
}

unsigned cap_bezel(unsigned value) { return value > DISPLAY_MAX_BEZEL_SIZE ? DISPLAY_MAX_BEZEL_SIZE : value; }

// The leading decimal number of a text, as atoi reads it (0 for none).
unsigned leading_number(const char* text) {
  return static_cast<unsigned>(std::strtol(text, nullptr, 10));
}

void parse_mode(const char* mode, unsigned* width, unsigned* height, unsigned* bits) {
  *width = leading_number(mode);
  *height = *bits = 0;
  const char* x = std::strchr(mode, 'x');
  if (!x) return;
  *height = leading_number(x + 1);
  x = std::strchr(x + 1, 'x');
  if (x) *bits = leading_number(x + 1);
}

DisplayDevice* device_by_name(const char* name) {
  DisplayDeviceManager* manager = display_device_manager();
  OZV_ASSERT(manager);
  return manager ? manager->GetDeviceByName(name) : nullptr;
}

// Shows a box on a thread of its own and waits for it, so that the calling
// thread's own message handling cannot hold it up.
void show_box_and_exit(const std::string& caption, const std::string& text) {
  std::thread box([&] {
    plat::win::MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                           plat::win::MB_ICONWARNING | plat::win::MB_SETFOREGROUND | plat::win::MB_TOPMOST);
  });
  box.join();
  application_exit(1);
}

// Cuts UTF-8 text to at most `limit` bytes without halving a character.
void cut_utf8(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
}

// The string table's text of `id`; null when the table has no such line.
const char* table_text(std::uint32_t id) { return language_string_ptr_get(id); }

}  // namespace

unsigned DisplayMode::GetBitsPerPixel() const { return 8 * DXGIBytesPerPixel(m_desc.Format); }

int get_hardware_settings(HARDWARE_SETTINGS* phs, bool bHardCodedDefaults) {
  if (!phs) {
    OZV_ASSERT_MSG(false, "phs");
    return 0;
  }
  phs->Device[sizeof phs->Device - 1] = 0;
  if (bHardCodedDefaults) {
    OZV_TRACE(3, "**** GET HARDWARE SETTINGS (hard-coded defaults)\n");
    std::snprintf(phs->Mode, sizeof phs->Mode, "%ix%ix%i", DISPLAY_DEFAULT_WIDTH, DISPLAY_DEFAULT_HEIGHT,
                  DISPLAY_DEFAULT_BITS);
    phs->uOptions = default_options();
    for (const DISPLAY_OPTION* o = g_DisplayOptions; o->bit; ++o) trace_option(*o, phs->uOptions);
    phs->MipBias = DISPLAY_DEFAULT_MIP_BIAS;
    phs->BezelSize = 0;
  } else {
    OZV_TRACE(3, "**** GET HARDWARE SETTINGS\n");
    const std::string section = section_name(phs->Device);
    phs->Mode[0] = 0;
    configuration_string_get(section.c_str(), "Mode", phs->Mode, sizeof phs->Mode);
    int mipBias = DISPLAY_DEFAULT_MIP_BIAS;
    configuration_int_get(section.c_str(), "MipBias", &mipBias);
    phs->MipBias = clamp_mip_bias(mipBias);
    phs->uOptions = 0;
    for (const DISPLAY_OPTION* o = g_DisplayOptions; o->bit; ++o) {
      int value = o->on ? 1 : 0;
      configuration_int_get(section.c_str(), o->key, &value);
      if (value)
        phs->uOptions |= o->bit;
      else
        phs->uOptions &= ~o->bit;
      trace_option(*o, phs->uOptions);
    }
    int bezel = 0;
    configuration_int_get(section.c_str(), "BezelSize", &bezel);
    phs->BezelSize = cap_bezel(static_cast<unsigned>(bezel));
  }

  unsigned width = 0, height = 0, bits = 0;
  parse_mode(phs->Mode, &width, &height, &bits);
  if (DisplayDevice* device = device_by_name(phs->Device)) {
    if (width == 0 || height == 0 || bits == 0 || bHardCodedDefaults) {
      const auto& modes = device->GetModes();
      if (modes.empty()) {
        width = DISPLAY_DEFAULT_WIDTH;
        height = DISPLAY_DEFAULT_HEIGHT;
        bits = DISPLAY_DEFAULT_BITS;
      } else {
        width = modes.back().GetWidth();
        height = modes.back().GetHeight();
        bits = modes.back().GetBitsPerPixel();
      }
      std::snprintf(phs->Mode, sizeof phs->Mode, "%ux%ux%u", width, height, bits);
    }
    phs->uWidth = width;
    phs->uHeight = height;
    phs->uBitsPerPixel = bits;
  }
  OZV_TRACE(3, "   Device: %s\n", phs->Device);
  OZV_TRACE(3, "   Mode:   %s\n", phs->Mode);
  return 0;
}

int set_hardware_settings(HARDWARE_SETTINGS* phs, bool bApply) {
  if (!phs) {
    OZV_ASSERT_MSG(false, "phs");
    return 0;
  }
  phs->Device[sizeof phs->Device - 1] = 0;
  phs->Mode[sizeof phs->Mode - 1] = 0;
  const std::string section = section_name(phs->Device);
  const char* s = section.c_str();
  configuration_string_set(s, "Mode", phs->Mode);
  phs->MipBias = clamp_mip_bias(phs->MipBias);
  if (phs->MipBias == DISPLAY_DEFAULT_MIP_BIAS)
    configuration_string_set(s, "MipBias", nullptr);
  else
    configuration_int_set(s, "MipBias", phs->MipBias);
  phs->BezelSize = cap_bezel(phs->BezelSize);
  configuration_int_set(s, "BezelSize", static_cast<int>(phs->BezelSize));
  // Only what differs from the defaults is stored.
  for (const DISPLAY_OPTION* o = g_DisplayOptions; o->bit; ++o) {
    const bool set = (phs->uOptions & o->bit) != 0;
    if (set && !o->on)
      configuration_string_set(s, o->key, "1");
    else if (!set && o->on)
      configuration_string_set(s, o->key, "0");
    else
      configuration_string_set(s, o->key, nullptr);
  }
  OZV_TRACE(3, "**** SET HARDWARE SETTINGS\n");
  OZV_TRACE(3, "   Device: %s\n", phs->Device);
  OZV_TRACE(3, "   Mode:   %s\n", phs->Mode);
  if (bApply) {
    HWND main = nullptr;
    application_handles_get(&main, nullptr);
    if (main) plat::win::PostMessageA(main, WM_L_D3D_RESET, 0, 0);
    if (g_ShellServices.LoadingRequestState) g_ShellServices.LoadingRequestState(DISPLAY_RESET_LOADING_STATE);
  }
  return 0;
}

int display_has_settings(const char* device) {
  if (!device) return 0;
  const char* file = configuration_main_file_get();
  if (!file || !file[0]) return 0;
  return configuration_section_exists_private(section_name(device).c_str(), nullptr, 0) ? 1 : 0;
}

int get_hardware_mode_list(HARDWARE_SETTINGS* phs, std::uint32_t capacity) {
  if (!phs) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Param");
    return -1;
  }
  if (!phs->ppModeList || capacity == 0) {
    OZV_ASSERT_MSG(false, "get_hardware_mode_list: no room for the list's end");
    return -1;
  }
  application_show_wait(1);
  phs->Device[sizeof phs->Device - 1] = 0;
  *phs->ppModeList = nullptr;
  OZV_TRACE(3, "*** GET MODE LIST Device=%s\n", phs->Device);
  char** const last = phs->ppModeList + capacity - 1;  // kept for the null entry
  if (DisplayDevice* device = device_by_name(phs->Device)) {
    for (const DisplayMode& mode : device->GetModes()) {
      if (mode.GetWidth() < DISPLAY_DEFAULT_WIDTH || mode.GetHeight() < DISPLAY_DEFAULT_HEIGHT) continue;
      if (phs->ppModeList == last) break;
      char text[DISPLAY_MODE_CHARS];
      std::snprintf(text, sizeof text, "%ux%ux%u", mode.GetWidth(), mode.GetHeight(), mode.GetBitsPerPixel());
      char* copy = string_duplicate(text);
      if (!copy) continue;
      *phs->ppModeList++ = copy;
    }
  }
  *phs->ppModeList = nullptr;
  application_show_wait(0);
  return 0;
}

void display_settings_get(int* pfHardware, char* szDevice, char* szMode, std::uint64_t* puOptions, int* pMipBias,
                          int* pBezelSize) {
  OZV_ASSERT_MSG(pfHardware, "pfHardware");
  OZV_ASSERT_MSG(szDevice, "szDevice");
  OZV_ASSERT_MSG(szMode, "szMode");
  OZV_ASSERT_MSG(puOptions, "puOptions");
  if (!pfHardware || !szDevice || !szMode || !puOptions) return;
  *puOptions = 0;
  if (pMipBias) *pMipBias = DISPLAY_DEFAULT_MIP_BIAS;
  if (pBezelSize) *pBezelSize = 0;
  DisplayDeviceManager* manager = display_device_manager();
  DisplayDevice* device = manager ? manager->GetDeviceByName(szDevice) : nullptr;
  if (!device) return;
  *pfHardware = device->IsHardware() ? 1 : 0;
  string_copy_n(szDevice, device->GetName(), DISPLAY_DEVICE_NAME_CHARS);
  string_copy_n(szMode, device->GetModeText(), DISPLAY_MODE_CHARS);
  *puOptions = device->GetOptions();
  if (pMipBias) *pMipBias = device->GetMipBias();
  if (pBezelSize) *pBezelSize = device->GetBezelSize();
}

void display_settings_set(int bHardware, const char* szDevice, const char* szMode, std::uint64_t uOptions,
                          int MipBias, int BezelSize) {
  OZV_ASSERT_MSG(szDevice, "szDevice");
  OZV_ASSERT_MSG(szMode, "szMode");
  if (!szDevice || !szMode) return;
  DisplayDeviceManager* manager = display_device_manager();
  DisplayDevice* device = manager ? manager->GetDeviceByName(szDevice) : nullptr;
  if (!device) return;

  // A different mode only matters in full screen.
  const bool fullScreen = g_pMainWindow && g_pMainWindow->IsFullScreen();
  const bool same = device->IsHardware() == (bHardware != 0) && std::strcmp(device->GetName(), szDevice) == 0 &&
                    (std::strcmp(device->GetModeText(), szMode) == 0 || !fullScreen) &&
                    device->GetMipBias() == MipBias && device->GetOptions() == uOptions &&
                    device->GetBezelSize() == BezelSize;

  device->SetModeText(szMode);
  device->SetMipBias(MipBias);
  device->SetOptions(uOptions);
  device->OnSettingsChanged();
  device->SetBezelSize(BezelSize);

  HARDWARE_SETTINGS hs = {};
  hs.uOptions = uOptions | (bHardware ? 0 : DISPLAY_OPTION_NOT_HARDWARE);
  string_copy_n(hs.Device, szDevice, sizeof hs.Device);
  string_copy_n(hs.Mode, szMode, sizeof hs.Mode);
  hs.MipBias = MipBias;
  hs.BezelSize = static_cast<unsigned>(BezelSize);
  set_hardware_settings(&hs, !same);
}

std::string WStrToStr(std::u16string_view in) {
  constexpr std::size_t kMaxBytes = 255;
  OZV_ASSERT_MSG(in.size() < kMaxBytes + 1, "inLength > in.length()");
  UTF8String text(reinterpret_cast<const WCHAR*>(in.data()), static_cast<int>(in.size()));
  std::string out(text.GetData(), text.GetLength());
  cut_utf8(out, kMaxBytes);
  return out;
}

std::string display_error_message(const char* format, const char* base) {
  if (!base) base = "";
  if (!format) format = "";
  // The named texts come from the language file: only a format asking for
  // the one text is handed to printf.
  std::string out;
  if (format_is_safe(format, "s", 1)) {
    const int n = std::snprintf(nullptr, 0, format, base);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n > 0) std::snprintf(out.data(), out.size() + 1, format, base);
  } else {
    out = std::string(format) + "\n" + base;
  }
  cut_utf8(out, kMessageChars - 1);
  return out;
}

void display_fatal_error(int hr) {
  const char* title = table_text(315);
  const std::string caption = title ? title : "Error starting graphics system";
  const char* baseText = table_text(313);
  const std::string base = baseText && baseText[0]
                               ? baseText
                               : "Dirizor cannot communicate with your video card.\nThis may be due to the drivers "
                                 "currently installed for your video card.\n\nDirizor will now exit.";
  const char* key = nullptr;
  switch (static_cast<unsigned>(hr)) {
    case 0x20001: key = "IDS_BAD_HW_CONFIG_EXT_NO_DEVICES"; break;
    case 0x40002: key = "IDS_BAD_HW_CONFIG_EXT_NON_FATAL"; break;
    case 0xFFFFFFFFu: key = "IDS_BAD_HW_CONFIG_EXT_LIST_FAILED"; break;
    default: break;
  }
  const std::string message =
      key ? display_error_message(resource_string_lookup_by_key(key), base.c_str()) : display_error_message("%s", base.c_str());
  show_box_and_exit(caption, message);
}

void display_shader_error(const char* text) {
  const char* title = table_text(3741);
  std::string message = title ? title : "Error, failed loading shader";
  const std::string caption = message;
  if (text) message = message + " \n" + text;
  show_box_and_exit(caption, display_error_message("%s", message.c_str()));
}

void display_settings_services_fill() {
  G2dServices& s = g_G2dServices;
  s.DisplayFatalError = &display_fatal_error;
  s.DisplayStartupError = &display_fatal_error;
  s.GetHardwareSettings = &get_hardware_settings;
  s.GetHardwareModeList = &get_hardware_mode_list;
}

void display_settings_services_clear() {
  G2dServices& s = g_G2dServices;
  s.DisplayFatalError = nullptr;
  s.DisplayStartupError = nullptr;
  s.GetHardwareSettings = nullptr;
  s.GetHardwareModeList = nullptr;
}
