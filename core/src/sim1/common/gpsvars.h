// The GPS variables of the user's object: the state of the GPS engine in
// the unit of each variable. Asked after the radios and before the system
// manager; -1 sends the caller on.
#pragma once

class ModuleSim;

// 0 with the value in its own unit (written to `units`), -1 otherwise.
int GpsVarGet(ModuleSim* sim, int id, double* value, int* units);
// The text form: 0 when the whole text fitted, -1 otherwise.
int GpsVarGet(ModuleSim* sim, int id, char* text, int size);
