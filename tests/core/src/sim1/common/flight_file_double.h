// A flight file in a test's folder that the flight services read and write,
// as the program's flight loader would, for tests of the sections objects
// save and load.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/flight/flight_services.h"

namespace ozv_test {

// The file the flight services use now.
inline std::string& flight_file_path() {
  static std::string path;
  return path;
}

// Points the flight services' section reads and writes at `path`.
inline void flight_file_use(const std::string& path) {
  flight_file_path() = path;
  g_FlightServices.ItemsRead = [](const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo*) {
    return config_table_read(section, items, base, flight_file_path().c_str(), TYPE_NONE);
  };
  g_FlightServices.Write = [](const char* section, const char* key, const void* value, std::uint32_t type,
                              CONFIG_VAR_TYPE_DATA parameter) {
    return config_write(section, key, value, type, parameter, flight_file_path().c_str(), TYPE_NONE);
  };
}

// Drops the cached reader, so the next read sees the file as it is.
inline void flight_file_forget() { purge_reader(flight_file_path().c_str()); }

inline void flight_file_write(const std::string& text) {
  std::ofstream(flight_file_path(), std::ios::binary) << text;
  flight_file_forget();
}

inline std::string flight_file_read() {
  flight_file_forget();
  std::ifstream in(flight_file_path(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace ozv_test
