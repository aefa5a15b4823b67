// What the application shell runs of the legacy dialogs: the settings,
// aircraft, map and layout dialogs, and the alert kinds of the modal alert
// box (alert_iface.h). Each dialog module fills its entry when it starts;
// while an entry is empty that dialog does not exist and the command does
// nothing.
#pragma once

#include <cstdint>

#include "core/src/dialogs/dialogs_services.h"

class CAircraftContainer;

// Alert kinds of VeVovoZuduv.
constexpr int ALERT_KIND_INFORM = 2;
constexpr int ALERT_KIND_EXIT_CHOICE = 8;
// The answer of an alert of kind 8 that asks the program to exit.
constexpr int ALERT_ANSWER_EXIT = 8;

// The go-to-airport request; the dialog fills the rest.
struct GOTO_AIRPORT_REQUEST {
  std::int32_t option1;
  std::int32_t option2;
  std::uint8_t reserved[256];
};
