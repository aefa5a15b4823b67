// Constant tables that other subsystems read, complete before main runs:
// the default texts of new Win32 control property sets, the licence names
// of the training scheme in order of precedence, and the property-set items
// of a moving scenery object's path controller.
#pragma once

#include <cstdint>

#include "core/src/api/simpropitems.h"

// One kind of control property set and the id of its default text in the
// object-placement tool's string table.
struct CONTROL_TEXT_ROW {
  const GUID* kindId;  // never null in the table
  std::int32_t textId;
  const void* reserved;
};
constexpr int CONTROL_TEXT_ROWS = 29;
extern const CONTROL_TEXT_ROW g_ControlTextTable[CONTROL_TEXT_ROWS];

// The first licence the pilot has earned in this order is the pilot's.
constexpr int LICENSE_ORDER_COUNT = 2;
extern const char* const g_LicenseOrderList[LICENSE_ORDER_COUNT];

// The settings of MSOController that its item table loads and saves; the
// controller passes the address of its copy as the walk's structure.
struct MSO_CONTROLLER_SETTINGS {
  std::int32_t loop;           // after the last waypoint start again at the first
  std::int32_t waypointIndex;  // the current waypoint
  std::int32_t reverseStart;   // the first waypoint is approached backwards
  double acceleration;         // speed change per second
  double cruiseSpeed;
  double turnSpeed;            // for turns and the reverse start
  double quarterTurnTime;      // seconds for 90 degrees at the full turn rate
};

// The controller's child set in its object's property set, and the child
// set of its path flags.
inline constexpr GUID SSID_MSO_CONTROLLER = {
    0x776F96A2, 0x7D27, 0x4432, {0x9F, 0x81, 0xB4, 0x2E, 0xB5, 0xD1, 0x89, 0xCA}};
inline constexpr GUID SSID_MSO_PATH_FLAGS = {
    0x31BFC347, 0x14D8, 0x44E2, {0xBE, 0xC3, 0x01, 0x8C, 0xD9, 0x3E, 0xC9, 0x09}};

constexpr int MSO_CONTROLLER_ITEM_COUNT = 7;
extern const SIMPROP_ITEM g_MSOControllerItems[MSO_CONTROLLER_ITEM_COUNT];
