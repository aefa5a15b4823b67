// Configuration files: the per-user settings file and other INI files
// (aircraft.cfg, panel.cfg, scenery.cfg, effects, ...). Reads go through
// the reader cache (the last five parsed files, primary thread only);
// writes go through the private-profile writer and drop the cached reader
// of that file. A null file name means the main configuration file. The
// [DEBUGR] section belongs to the reporter and is refused here.
#pragma once

#include "core/src/api/config/configreader.h"

// Effect files: no token expansion or quote collapsing in their strings.
constexpr int CONFIG_TYPE_EFFECT = 47;

// The main configuration file (the per-user .CFG), set once at start-up.
void configuration_main_file_set(const char* path);
const char* configuration_main_file_get();

CONFIG_READER* get_config_object(const char* fileName, int type);
void purge_reader(const char* fileName);
int config_flush(const char* fileName);
void config_deinit();

// Getters: a missing value leaves the variable unchanged; 0, or -1 for a
// null argument.
int configuration_int_get(const char* section, const char* key, int* value);
int configuration_int_get_private(const char* section, const char* key, int* value, const char* fileName, int type);
int configuration_float_get_private(const char* section, const char* key, double* value, const char* fileName,
                                    int type);
// The length of the text delivered, 0 when missing.
int configuration_string_get(const char* section, const char* key, char* buffer, int size);
int configuration_string_get_private(const char* section, const char* key, char* buffer, int size,
                                     const char* fileName, int type);
int configuration_int_array_get_private(const char* section, const char* key, int* values, int count,
                                        const char* fileName, int type);
int configuration_float_array_get_private(const char* section, const char* key, double* values, int count,
                                          const char* fileName, int type);
int configuration_key_exists_private(const char* section, const char* key, const char* fileName, int type);
int configuration_section_exists_private(const char* section, const char* fileName, int type);
int weather_config_key_exists(const char* key);
int configuration_get_index_section_count(const char* baseName, const char* fileName);
// %key% tokens of section Strings of the same file; the final length.
int configuration_string_lookup(char* buffer, int size, const char* fileName);

// Setters: 0, or -1.
int configuration_int_set(const char* section, const char* key, int value);
int configuration_float_set(const char* section, const char* key, double value);
int configuration_string_set(const char* section, const char* key, const char* value);
int configuration_int_array_set(const char* section, const char* key, const int* values, int count);
int configuration_int_set_private(const char* section, const char* key, int value, const char* fileName, int type);
int configuration_float_set_private(const char* section, const char* key, double value, const char* fileName,
                                    int type);
int configuration_string_set_private(const char* section, const char* key, const char* value, const char* fileName,
                                     int type);
int configuration_int_array_set_private(const char* section, const char* key, const int* values, int count,
                                        const char* fileName, int type);
int configuration_float_array_set_private(const char* section, const char* key, const double* values, int count,
                                          const char* fileName, int type);
int WriteProfileStringCFG(const char* section, const char* key, const char* value, const char* fileName, int type);

// The system's profile calls, without the cache.
int profile_read_string(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                        const char* fileName);
int profile_read_section(const char* section, char* buffer, int size, const char* fileName);
int profile_read_int(const char* section, const char* key, int defaultValue);
// With null section, key and value: flush the system's copy of the file.
int profile_write_string(const char* section, const char* key, const char* value, const char* fileName);
