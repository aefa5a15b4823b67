// The EFIS status in a flight's "EFIS" section.
#pragma once

#include "core/src/api/config/configitem.h"

struct FlightFileInfo;

// Reads the section over the current status and hands the result to the
// EFIS; its answer, or 0 without an EFIS.
int efis_flight_load(FlightFileInfo* flight);
void efis_flight_save(FlightFileInfo* flight);
// The section's item table (for the readers' tests and fuzzing).
CONFIG_ITEM* efis_flight_items();
