// The window module: its start and end, its user-interface settings in the
// main configuration file, its CHAIN_MESSAGE handler, the window state and
// the info pages of flights, the message window entry and formatted text.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/config/configitem.h"
#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct FlightFileInfo;

struct WINDOW_SETTINGS {
  double viewCompression = 0.605;
  int hideInfoText = 0;
  int mapOrientation = 2;
  int seeSelf = 1;
  int textScroll = 1;
  int loadWindow = 1;
  int comRate = 7;
  int forceVCShadowMap = 0;
  int vcShadowMapSize = 4096;
  int vcShadowMapBitDepth = 32;
  std::uint32_t axisIndicatorColor = 0xFFFF0000;
  std::uint32_t mapCrossHairColor = 0x80FF0000;
  int wideViewAspect = 0;
  double changeTime = 4.0;
  int axisIndicator = 0;
};
WINDOW_SETTINGS& window_settings();

// CHAIN_MESSAGE codes the module answers.
constexpr DWORD WINDOW_MSG_FLIGHT_LOAD_EARLY = 36;
constexpr DWORD WINDOW_MSG_FLIGHT_LOAD = 37;
constexpr DWORD WINDOW_MSG_FLIGHT_SAVE = 38;
constexpr DWORD WINDOW_MSG_LAYOUT_SAVE = 42;
constexpr DWORD WINDOW_MSG_LAYOUT_LOAD = 43;
constexpr DWORD WINDOW_MSG_SIM_START = 54;
constexpr DWORD WINDOW_MSG_SIM_END = 55;

void module_init_WINDOW();
void module_deinit_WINDOW();
void module_save_settings();
void window_message_handler(DWORD code, void* data);

void views_flight_load(FlightFileInfo* flight);
void views_flight_save(FlightFileInfo* flight);
void info_pages_flight_load(FlightFileInfo* flight);
void info_pages_flight_save(FlightFileInfo* flight);

// The flight items of the "Panels" and "Options" sections and of one
// "Window.N" section; `base` is the record the rows point into.
struct VIEW_FLIGHT_OPTIONS {
  std::uint8_t panelOn;
  std::uint8_t hudOn;
  std::uint8_t fullScreen;
};
CONFIG_ITEM* view_panels_items(VIEW_FLIGHT_OPTIONS* options);
CONFIG_ITEM* view_options_items(VIEW_FLIGHT_OPTIONS* options);
CONFIG_ITEM* view_window_items();
// Reads one "Window.N" section into the window (opacity clamped, a
// non-finite opacity refused); -1 when the section is missing.
int view_window_items_read(const char* section, AWIND* window, FlightFileInfo* flight);
// The panel and HUD state a flight's "Panels" section gives (the panels'
// default without either key).
int view_panel_state_read(FlightFileInfo* flight);

int message_window_show(const char* text, int kind, int ticks, int flag);
// FormatMessage with inserts %1, %2 ...; the length written.
int format_message(char* buffer, int size, const char* format, ...);

// The install of the module's entry points into the program (start-up).
void window_services_install();
