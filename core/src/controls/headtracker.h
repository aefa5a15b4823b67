// Head tracking: finds the head tracker's client interface, checks its
// signature, registers the program with it and starts the data stream at
// controls start-up; stops it at shutdown. The camera views read samples
// through the NP_GetData entry (ControlsServices.HeadTrackerGetData).
// Clients are built-in providers only (platform input layer): the folder
// the tracker's registry key names is looked up, but nothing in it is
// ever loaded. Main thread only.
#pragma once

#include <cstddef>

#include "core/src/platform/input/headtracker.h"

constexpr int TRACKIR_LOADED = 0;
constexpr int TRACKIR_NOT_FOUND = 4;
constexpr int TRACKIR_NOT_GENUINE = 7;
constexpr std::uint16_t TRACKIR_DATA_FIELDS = 119;
constexpr std::uint16_t TRACKIR_PROFILE_ID = 3853;
constexpr std::size_t TRACKIR_PATH_SIZE = 520;

// 1 with the client's folder from the registry, 0 when there is none (or
// it is longer than the buffer of 520 bytes).
int trackir_library_path(char* buffer);
int trackir_library_load();
void StartTrackIR();
void StopTrackIR();
// The loaded client's data entry, or null.
int (*trackir_get_data())(plat::input::HEADTRACKER_DATA* data);

// The signature texts the program accepts.
const plat::input::HEADTRACKER_SIGNATURE& trackir_expected_signature();

void trackir_reset_for_tests();
