// Measurement units: the table of the 158 units that simulation variables,
// gauges and client requests name by text, and conversion between them
// through each unit's base quantity.
#pragma once

constexpr int UNITS_COUNT = 158;

// The unit's id, or -1 for a null, empty or unknown name. Case-insensitive.
int units_lookup_by_name(const char* name);

// value in fromUnit expressed in toUnit. An id outside the table returns the
// value unchanged. Units are not checked for sharing a base quantity.
double units_convert(double value, int toUnit, int fromUnit);
