// Simulation variables by name: the lookup of a name (or an old name that
// carries its index) to its id and index, and the name of an id.
#pragma once

#include "core/src/platform/com/comtypes.h"
#include "core/src/sim1/common/simvartables.h"

constexpr int NUM_SIMVAR = SIMVAR_TABLE_COUNT;

// 1 with the id (and index, when asked) of the text "NAME" or "NAME:index";
// 0 when no name or alias matches (the id is then 0).
int simvar_lookup_name(const char* text, int* id, int* index);
// The name, or "NAME:index" for an index above 0 in a buffer the next call
// overwrites; null for an id past the table.
const char* simvar_name_get(int id, int index);

// What a variable GUID of the adapter that reaches objects by GUID names.
enum SIMVAR_GUID_KIND { SIMVAR_GUID_NONE = 0, SIMVAR_GUID_VARIABLE = 1, SIMVAR_GUID_DISPLAY = 2 };
// A variable id (direct or old range) or a tooltip display id 1..18.
SIMVAR_GUID_KIND simvar_guid_map(const GUID& guid, int* value);
