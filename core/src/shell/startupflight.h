// Which flight the program loads when it starts, and the "previous flight":
// the copy of the flight in progress that the opening screen saves when the
// user leaves the flight for the menus and loads back on return. Main
// thread only.
#pragma once

// String ids of the language table.
constexpr unsigned IDS_DEFAULT_FLIGHT_FOLDER = 267;
constexpr unsigned IDS_DEFAULT_FLIGHT_NAME = 291;
constexpr unsigned IDS_PREVIOUS_FLIGHT_NAME = 452;
constexpr unsigned IDS_PREVIOUS_FLIGHT_DESCRIPTION = 453;
constexpr unsigned IDS_DEFAULT_FLIGHT_MISSING = 2868;
constexpr unsigned IDS_LAST_FLIGHT_MISSING = 2869;
constexpr unsigned IDS_COMMAND_LINE_FLIGHT_FAILED = 2870;
constexpr unsigned IDS_LAST_FLIGHT_FAILED = 2872;
constexpr unsigned IDS_DEFAULT_FLIGHT_FAILED = 2873;

// The command-line flight (when fromCommandLine is non-zero), else the last
// flight ([USERINTERFACE] SITUATION), else the default flight. 1 only when
// a command-line flight was loaded.
int startup_flight_load(int fromCommandLine);
// The previous flight, or the start-up flight when it cannot be loaded.
void load_previous_flight();
void previous_flight_save();
void previous_flight_delete();
