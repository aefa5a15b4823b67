// What the settings file and the event procedure need of the aircraft
// containers beyond their start-up: the label settings the container labels
// read, the user's container and its visual-model parameters. The container
// module fills the entries at its start-up; while they are empty there is no
// user container.
#pragma once

#include <cstdint>

#include "core/src/containers/containers_services.h"

class CAircraftContainer;

// Label parts shown over aircraft (partFlags).
constexpr std::uint32_t LABEL_MANUFACTURER = 0x001;
constexpr std::uint32_t LABEL_MODEL = 0x002;
constexpr std::uint32_t LABEL_TAIL_NUMBER = 0x004;
constexpr std::uint32_t LABEL_DISTANCE = 0x008;
constexpr std::uint32_t LABEL_ALTITUDE = 0x010;
constexpr std::uint32_t LABEL_AIRSPEED = 0x020;
constexpr std::uint32_t LABEL_HEADING = 0x040;
constexpr std::uint32_t LABEL_AIRLINE = 0x080;
constexpr std::uint32_t LABEL_AIRLINE_AND_FLIGHT_NUMBER = 0x100;
constexpr std::uint32_t LABEL_FLIGHT_PLAN = 0x200;
constexpr std::uint32_t LABEL_CONTAINER_ID = 0x400;

// The labels over aircraft ([AContain] of the settings file). Bit 11 of
// partFlags is set initially and no key touches it.
struct LABEL_SETTINGS {
  std::int32_t showLabels;
  std::int32_t showUserLabel;
  std::uint32_t partFlags;
  std::uint32_t labelDelay;
  std::uint32_t uLabelColor;
};

inline LABEL_SETTINGS g_LabelSettings = {1, 0, 0x81B, 1000, 0xFFFF0000};

// Visual-model parameter of the cockpit detail flags.
constexpr int VISUAL_MODEL_PARAM_COCKPIT_DETAIL = 138;

inline CAircraftContainer* UserContainerGet() {
  return g_ContainersServices.UserContainerGet ? g_ContainersServices.UserContainerGet() : nullptr;
}
