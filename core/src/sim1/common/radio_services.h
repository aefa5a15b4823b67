// What the object base and the simulation module need of the radios: their
// flight-file sections, the front-end reset handler and the node list. The
// radio system fills the table at its start-up and empties it at shutdown;
// while an entry is empty objects carry no radio state.
#pragma once

class ModuleSim;
struct FlightFileInfo;

struct RadioServices {
  // The object's radio sections into the flight being saved (index as for
  // the object's other sections), and back from a flight being loaded.
  void (*FlightSave)(ModuleSim* sim, int index) = nullptr;
  void (*FlightLoad)(ModuleSim* sim, FlightFileInfo* flight, int index) = nullptr;
  // radio_system_frontend_reset: resets the station lists of every aircraft
  // when the front end reloads its scenery.
  void (*FrontendReset)(void* userData) = nullptr;
  // Frees the list of radio nodes at the simulation module's end.
  void (*NodeListFree)() = nullptr;
};
inline RadioServices g_RadioServices;
