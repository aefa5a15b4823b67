// Objects' sections of a saved flight: one section read or written through
// an item table, named by a base name, a point and the object's index.
#pragma once

#include "core/src/api/config/configitem.h"

struct FlightFileInfo;

// 0 when the section (for index 0 also the one named by the base alone)
// was found, -1 when not or without the flight module.
int flight_items_read_single(const char* base, CONFIG_ITEM* items, void* object, FlightFileInfo* flight, int index);
// Writes every row into the flight being saved; -1 without a table.
int flight_items_write_single(const char* base, const CONFIG_ITEM* items, void* object, int index);
// The user's aircraft title of a flight ([Sim.0], [Sim], or the old
// [Plane] Aircraft): 1 with the title, 0 when none names one.
int flight_read_sim_title(FlightFileInfo* flight, char* title, int size);
// [HoistConnection.N] of a slung object's sling or hoist connection point:
// the 1-based cable of the hoisting aircraft that holds it (0: none) and
// the cable's extended length in feet. The load gives 0 when the section
// was found, -1 when not (the values then read 0).
int hoist_connection_flight_save(int index, int cableIndex, double cableLength);
int hoist_connection_flight_load(FlightFileInfo* flight, int index, int* cableIndex, double* cableLength);
// Message 38: the user's object's sections into the flight being saved.
void SimStateSave(FlightFileInfo* flight);
// The flight loader's step for the user's aircraft: made from the flight's
// title by the containers, then given its state. 1, or 0 on failure.
int sim_user_sim_situation_load(FlightFileInfo* flight);
// Makes the user's aircraft named by the flight: 0, or -1.
int sim_object_load(FlightFileInfo* flight);
// The snapshot of a replaced user object, dropped at the module's end.
void sim_state_snapshot_release();
